#include "platform/device_names.h"

#include <QtGlobal>

namespace vq {

QString deviceForPort(const QString& port) {
    bool isNumber = false;
    const int n = port.trimmed().toInt(&isNumber);
    if (!isNumber || n < 1) return port;
    const QByteArray override = qgetenv(QStringLiteral("VQ410_COM%1").arg(n).toLatin1().constData());
    if (!override.isEmpty()) return QString::fromLocal8Bit(override);
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

}  // namespace vq
