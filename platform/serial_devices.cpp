/*
 * Lists the serial ports Qt finds and pairs each with the first link that resolves to the same
 * device, compared by canonical path.
 */
#include "platform/serial_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace vq {

QList<SerialDevice> serialDevices() {
    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        devices.append(
            {device, stableNameOf(device), info.description().trimmed(), info.hasVendorIdentifier()});
    }
    return devices;
}

QString stableNameOf(const QString& device, const QString& folder) {
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) return {};
    const QDir links(folder);
    // Links to device nodes are listed only with QDir::System; sorting by name makes the choice
    // repeatable when several links match.
    for (const QFileInfo& link :
         links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink() && link.canonicalFilePath() == target) return link.absoluteFilePath();
    return {};
}

}  // namespace vq
