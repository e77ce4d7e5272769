#pragma once

#include <QString>

namespace vq {

// The serial settings as the user stored them, one text each: what the RS-232
// dialog shows and Connect applies ("19200", "8", "1", "None", "2").
struct SerialSettings {
    QString baudRate;
    QString dataBits;
    QString stopBits;
    QString parity;
    QString port;  // a COM port number or a device path
    bool operator==(const SerialSettings&) const = default;
};

}  // namespace vq
