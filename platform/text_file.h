#pragma once

#include <QString>

// Whole-file text reading and writing, byte-exact (line ends are kept as
// they stand). Text is UTF-8; a file that is not valid UTF-8 is read as
// Latin-1. Failures throw vq::Failure with the source "TextFile".
namespace vq::textfile {

QString read(const QString& path);

// Replaces the file atomically: a new file is written and renamed over the
// old one, so a crash or a full disk never leaves a truncated file.
void write(const QString& path, const QString& text);

// Appends to the file, creating it when missing, and flushes at once.
void append(const QString& path, const QString& text);

}  // namespace vq::textfile
