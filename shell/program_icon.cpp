#include "shell/program_icon.h"

#include <QString>

namespace vq {

const QList<int>& programIconSizes() {
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : programIconSizes())
        icon.addFile(QStringLiteral(":/icons/vq410-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace vq
