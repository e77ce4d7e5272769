#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole-file text reading and writing, byte-exact (line ends are kept as
// they stand). Text is UTF-8; a file that is not valid UTF-8 is read as
// Latin-1, and a byte-order mark (UTF-8 or UTF-16) is honoured and dropped.
// Only regular files are opened: a FIFO or a device would block or never end.
// Failures throw vq::Failure with the source "TextFile".
namespace vq::textfile {

// How a file's bytes carry its text.
enum class Encoding { Utf8, Latin1 };

struct Content {
    QString text;
    Encoding encoding = Encoding::Utf8;
};

// The text and how it was encoded, so that it can be written back the same way.
Content readContent(const QString& path);
QString read(const QString& path);

// The text of a file's bytes as read() decodes them.
Content decode(const QByteArray& bytes);

// Replaces the file atomically: a new file is written and renamed over the
// old one, so a crash or a full disk never leaves a truncated file. Latin-1
// is kept only while the text fits it; otherwise the file becomes UTF-8.
void write(const QString& path, const QString& text, Encoding encoding = Encoding::Utf8);

// Replaces the file atomically with the bytes, unchanged.
void writeBytes(const QString& path, const QByteArray& bytes);

// Appends to the file, creating it when missing, and flushes at once. When
// the text cannot be written whole, the file is left as it was (a file this
// call created is removed again).
void append(const QString& path, const QString& text);

// A regular file's bytes, unchanged.
QByteArray readBytes(const QString& path);

// Removes the temporaries an interrupted atomic write of one of `names`
// left in `folder` ("default.dso.Ab12Cd"); returns the paths removed.
QStringList removeStaleTemporaries(const QString& folder, const QStringList& names);

}  // namespace vq::textfile
