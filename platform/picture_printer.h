#pragma once

#include <QImage>

#include <functional>

namespace vq {

// Prints a picture on one page. The program's printer adapter may install how
// (the printer chosen in Print Setup); until then the system's default
// printer takes it, fitted to the page. Failures raise vq::Failure.
using PicturePrinter = std::function<void(const QImage& picture)>;

// Installs the function that prints pictures (an empty one: the default) and
// returns the one it replaces, so a test can put it back.
PicturePrinter setPicturePrinter(PicturePrinter printer);

void printPicture(const QImage& picture);

}  // namespace vq
