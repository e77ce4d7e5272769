#pragma once

#include "platform/atomic_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole-file reading and writing of text, and of bytes (pictures),
// byte-exact (line ends are kept as they stand). Text is UTF-8; a file that
// is not valid UTF-8 is read as Latin-1, and a byte-order mark (UTF-8 or
// UTF-16) is honoured and dropped. Only regular files are opened: a FIFO or
// a device would block or never end.
// Every read names the most bytes a file of its kind may hold, and stops
// there: the size a file reports is not trusted (a /proc file reports 0 and
// does not end). Failures throw vq::Failure with the source "TextFile"; a
// file over its limit has the number Failure::kTooLarge.
namespace vq::wholefile {

// How a file's bytes carry its text.
enum class Encoding { Utf8, Latin1 };

struct Content {
    QString text;
    Encoding encoding = Encoding::Utf8;
};

// The text and how it was encoded, so that it can be written back the same way.
Content readContent(const QString& path, qint64 maxBytes);
QString read(const QString& path, qint64 maxBytes);

// The text of a file's bytes as read() decodes them.
Content decode(const QByteArray& bytes);

// A regular file's bytes, unchanged.
QByteArray readBytes(const QString& path, qint64 maxBytes);

// The last part of a file that may be longer than wanted, as a log is.
struct Tail {
    QByteArray bytes;    // at most maxBytes
    qint64 skipped = 0;  // the bytes before them, not read
};
// Reads the last `maxBytes`; a file that still goes on well past its reported
// size (it never ends) is refused as too large.
Tail readTail(const QString& path, qint64 maxBytes);

// "64 KiB", "4 MiB": a limit as the user is told it.
QString sizeText(qint64 bytes);

// Replaces the file atomically (see AtomicFile). Latin-1 is kept only while
// the text fits it; otherwise the file becomes UTF-8.
void write(const QString& path, const QString& text, Links links, Encoding encoding = Encoding::Utf8);

// Replaces the file atomically with the bytes, unchanged.
void writeBytes(const QString& path, const QByteArray& bytes, Links links);

// Appends to the file, creating it when missing, with one write under a lock,
// so that the entries of two programs appending to one file never run into
// each other. When the text cannot be written whole, the file is left as it
// was (a file this call created is removed again). A symbolic link is not
// written through.
void append(const QString& path, const QString& text);

// Removes the temporaries an interrupted save of one of `names` left in
// `folder` by the toolkit's writer of earlier versions ("default.dso.Ab12Cd");
// returns the paths removed.
QStringList removeEarlierTemporaries(const QString& folder, const QStringList& names);

}  // namespace vq::wholefile
