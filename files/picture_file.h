#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vq {

// The picture-format codes of saved waveforms.
namespace picture {
inline constexpr int kBmp = 4;
inline constexpr int kGif = 5;
inline constexpr int kPcx = 8;
inline constexpr int kTif = 9;
inline constexpr int kPng = 10;
inline constexpr int kJpg = 11;
}  // namespace picture

// The code the browser loads a picture with, from the last three characters
// of its path, compared case by case: "jpg", "bmp", "pcx", "tif", "png", "gif".
std::optional<int> browserPictureCode(const QString& path);

// A picture file read with the format its code names; a null image when it
// cannot be read. PCX has no reader here yet: the image control's codec reads it.
QImage loadPicture(const QString& path, int formatCode);

}  // namespace vq
