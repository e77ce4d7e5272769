#pragma once

#include "platform/picture_file.h"

#include <QImage>
#include <QString>

#include <optional>

namespace vq {

// The code the browser loads a picture with, from the last three characters
// of its path, compared case by case: "jpg", "bmp", "pcx", "tif", "png", "gif".
std::optional<int> browserPictureCode(const QString& path);

// A picture file read with the format its code names; a null image when it
// cannot be read (the browser then shows an empty preview).
QImage loadPicture(const QString& path, int formatCode);

}  // namespace vq
