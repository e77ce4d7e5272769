#pragma once

#include "platform/serial_framing.h"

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

// The speeds a serial line can be set to, from the slowest to the fastest
// standard rate of the system's terminals.
inline constexpr int kSlowestBaud = 50;
inline constexpr int kFastestBaud = 4000000;

// The port's codes for the texts: 7 data bits for "7", else 8; one stop bit
// for "1", else two; no parity for "None", odd for "Odd", else even.
SerialFraming framingOf(const SerialSettings& texts);

// Why the texts cannot be used before anything is opened (a baud rate that
// is no whole number in range, no port at all); empty when they can.
QString textProblem(const SerialSettings& texts);

}  // namespace vq
