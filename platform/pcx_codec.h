#pragma once

#include <QByteArray>
#include <QImage>

// ZSoft PCX pictures, which the toolkit cannot read or write.
namespace vq::pcx {

// The most pixels a picture read may have: far above any saved graph, and a
// header cannot make the decoder ask for more than this picture's memory.
inline constexpr qint64 kMaxPixels = 16 * 1024 * 1024;

// The picture as a 24-bit PCX file: three planes of 8 bits per scan line,
// run-length encoded, each plane's runs ending with it.
QByteArray encode(const QImage& image);

// A PCX file's picture: 24-bit (three or four planes of 8 bits), 8-bit with
// the palette at the end of the file, and 1, 2 or 4 bits per pixel, packed or
// in up to four planes of 1 bit, with the palette in the header. Anything
// else, a truncated file, a size the data cannot fill or a picture of more
// than kMaxPixels raises vq::Failure with the source "PCX".
QImage decode(const QByteArray& bytes);

}  // namespace vq::pcx
