/*
 * Prints one picture through the installed function or, when that is empty, on the system's
 * default printer, refusing a null picture before either is called.
 */
#include "platform/picture_printer.h"

#include "platform/failure.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace vq {
namespace {

const QString kSource = QStringLiteral("Printer");

void printOnDefaultPrinter(const QImage& picture) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw Failure(kSource, QStringLiteral("No printer is installed"));
    QPrinter printer(info, QPrinter::HighResolution);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Failure(kSource, QStringLiteral("Cannot print on %1").arg(info.printerName()));
    const QRect page = painter.viewport();
    // The larger size that fits in both directions: a 400 x 300 picture on a 1000 x 2000 page
    // becomes 1000 x 750, placed at the top left.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), picture);
    // A job can still fail when it is closed, so the result of end counts too.
    if (!painter.end())
        throw Failure(kSource, QStringLiteral("Printing on %1 failed").arg(info.printerName()));
}

// A local static is built on first use, so an installation made during start-up finds it ready.
PicturePrinter& installed() {
    static PicturePrinter printer;
    return printer;
}

}  // namespace

PicturePrinter setPicturePrinter(PicturePrinter printer) {
    return std::exchange(installed(), std::move(printer));
}

void printPicture(const QImage& picture) {
    if (picture.isNull()) throw Failure(kSource, QStringLiteral("There is no picture to print"));
    if (installed())
        installed()(picture);
    else
        printOnDefaultPrinter(picture);
}

}  // namespace vq
