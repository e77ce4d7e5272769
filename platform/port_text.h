#pragma once

#include <QString>
#include <QtGlobal>

namespace vq {

// Where a network line reaches the instrument's serial line: a terminal
// server's port, spoken to with Telnet line control or as raw bytes.
struct NetworkAddress {
    enum class Protocol { Rfc2217, Tcp };
    Protocol protocol = Protocol::Tcp;
    QString host;  // a name, an IPv4 address or an IPv6 address without its brackets
    quint16 port = 0;
    // As a port text writes it: "rfc2217://[::1]:4001".
    QString text() const;
    bool operator==(const NetworkAddress&) const = default;
};

// What a port text names.
struct PortText {
    enum class Kind { ComPort, Device, Network, Invalid };
    Kind kind = Kind::Invalid;
    int comPort = 0;         // ComPort: its number, 1 or more
    QString device;          // Device: the text as typed
    NetworkAddress address;  // Network
    QString problem;         // Invalid: why, in words the user can act on
};

// A whole number is a COM port, a text with "://" a network line
// (rfc2217://HOST:PORT or tcp://HOST:PORT, HOST a name, an IPv4 address or an
// IPv6 address in brackets), anything else a device path. Blanks around a
// number or a network address are ignored.
PortText parsePortText(const QString& text);

}  // namespace vq
