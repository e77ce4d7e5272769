#include "platform/device_names.h"

#include "platform/failure.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vq {
namespace {

const QString kSource = QStringLiteral("RS232");

QString whatAPortNameLooksLike() {
    return QStringLiteral("a port is a COM port number such as 2 or a serial device such as /dev/ttyUSB0");
}

}  // namespace

QString deviceForPort(const QString& port) {
    bool isNumber = false;
    const int n = port.trimmed().toInt(&isNumber);
    if (isNumber && n >= 1) {
        const QByteArray override = qgetenv(QStringLiteral("VQ410_COM%1").arg(n).toLatin1().constData());
        if (!override.isEmpty()) return QString::fromLocal8Bit(override);
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    if (!port.isEmpty() && !port.contains(QLatin1Char('/'))) return QStringLiteral("/dev/") + port;
    return port;
}

void requireSerialDevice(const QString& device) {
    if (!device.startsWith(QLatin1Char('/')))
        throw Failure(kSource,
                      QStringLiteral("\"%1\" is no serial port: %2").arg(device, whatAPortNameLooksLike()));
    struct stat info {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0) {
        const int error = errno;
        throw Failure(
            kSource,
            QStringLiteral("Cannot open %1: %2").arg(device, QString::fromLocal8Bit(std::strerror(error))),
            error == ENOENT || error == ENOTDIR ? Failure::kLineDown : Failure::kGeneric);
    }
    if (!S_ISCHR(info.st_mode))
        throw Failure(kSource,
                      QStringLiteral("%1 is no serial port: %2").arg(device, whatAPortNameLooksLike()));
}

}  // namespace vq
