#include "shell/program_icon.h"

#include "platform/deferred_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace vq {
namespace {

QIcon readProgramIcon() {
    QIcon icon;
    for (const int size : programIconSizes()) {
        // Read as the PNGs they are: a reader left to guess the format would
        // load every image format plugin first, which costs start-up more
        // than the pictures themselves.
        QImageReader reader(QStringLiteral(":/icons/vq410-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace

const QList<int>& programIconSizes() {
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon programIcon() {
    // Read when the desktop first asks for a picture: some never do (a
    // Wayland desktop takes the icon from the menu entry).
    return deferredIcon(readProgramIcon);
}

}  // namespace vq
