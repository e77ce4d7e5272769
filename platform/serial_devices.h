#pragma once

#include <QList>
#include <QString>

namespace vq {

// A serial port this machine has, as the system lists it.
struct SerialDevice {
    QString device;       // "/dev/ttyUSB0"
    QString stableName;   // its name under /dev/serial/by-id, which survives re-plugging; may be empty
    QString description;  // "FT232R USB UART"; may be empty
    bool usb = false;     // an adapter on USB rather than a port of the machine itself
    bool operator==(const SerialDevice&) const = default;
};

// The serial ports of this machine, in the system's order.
QList<SerialDevice> serialDevices();

// The link in `folder` that points at `device`, or empty when none does.
QString stableNameOf(const QString& device, const QString& folder = QStringLiteral("/dev/serial/by-id"));

}  // namespace vq
