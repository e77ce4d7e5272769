/*
 * Sorts a typed port text into a COM port number, a device path, a network address or a refusal
 * with its reason. parsePortText tries a whole number first, then looks for "://", and takes what
 * is left as a device path; parseNetwork splits the network form into host and port.
 * NetworkAddress::text() goes the other way. A bad text raises nothing here: the caller must look
 * at the kind.
 */
#include "platform/port_text.h"

#include <arpa/inet.h>

#include <algorithm>

namespace vq {
namespace {

const QString kForms = QStringLiteral("a network port is rfc2217://HOST:PORT or tcp://HOST:PORT");

// The kind needs no setting, as a new PortText starts out Invalid.
PortText invalid(const QString& problem) {
    PortText result;
    result.problem = problem;
    return result;
}

// An IPv6 address, with a zone after "%" as a link-local address may have.
bool isIpv6Address(const QString& text) {
    // Without "%" the index is -1: the second test then refuses only an empty text, and left(-1)
    // gives the whole text. In "fe80::1%eth0" the index is 7 and "fe80::1" is checked; "fe80::1%"
    // is refused for its empty zone. The zone is cut off because inet_pton takes none.
    const qsizetype zone = text.indexOf(QLatin1Char('%'));
    if (zone == 0 || zone + 1 == text.size()) return false;
    in6_addr address{};
    return inet_pton(AF_INET6, text.left(zone).toLatin1().constData(), &address) == 1;
}

// A host name's characters; its form is left to the name service.
bool isHostName(const QString& host) {
    // Digits and dots pass too, so an IPv4 address comes through here as a host name.
    for (const QChar c : host)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return false;
    return !host.isEmpty();
}

PortText parseNetwork(const QString& text, const QString& scheme, const QString& rest) {
    NetworkAddress address;
    if (scheme == QLatin1String("rfc2217"))
        address.protocol = NetworkAddress::Protocol::Rfc2217;
    else if (scheme == QLatin1String("tcp"))
        address.protocol = NetworkAddress::Protocol::Tcp;
    else
        return invalid(
            QStringLiteral("\"%1\" names no kind of line the program knows: %2").arg(text, kForms));

    QString portText;
    // For "[::1]:4001" the closing bracket is at 4, the host is the three characters from 1,
    // "::1", and the port text starts at 6, after the colon.
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0 || !isIpv6Address(rest.mid(1, close - 1)))
            return invalid(QStringLiteral("\"%1\" holds no IPv6 address in its brackets").arg(text));
        if (rest.mid(close + 1, 1) != QLatin1String(":"))
            return invalid(QStringLiteral("\"%1\" gives no port number: %2").arg(text, kForms));
        address.host = rest.mid(1, close - 1);
        portText = rest.mid(close + 2);
    } else {
        // The last colon parts host and port, so a bare "::1:4001" gives the host "::1". The colon
        // left in it shows that the brackets are missing, and the message suggests them.
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) return invalid(QStringLiteral("\"%1\" gives no port number: %2").arg(text, kForms));
        address.host = rest.left(colon);
        portText = rest.mid(colon + 1);
        if (address.host.contains(QLatin1Char(':')))
            return invalid(QStringLiteral("\"%1\": an IPv6 address goes in brackets, as in %2://[::1]:%3")
                               .arg(text, scheme, portText));
        if (!isHostName(address.host))
            return invalid(QStringLiteral("\"%1\" names no host: %2").arg(text, kForms));
    }
    bool isNumber = false;
    const uint port = portText.toUInt(&isNumber);
    // toUInt alone would take a sign, as in "+4001"; the digit test refuses it. A number too large
    // for uint clears isNumber.
    const bool digitsOnly = !portText.isEmpty() && std::all_of(portText.begin(), portText.end(),
                                                               [](QChar c) { return c.isDigit(); });
    if (!isNumber || !digitsOnly || port < 1 || port > 65535)
        return invalid(QStringLiteral("\"%1\" gives no port number from 1 to 65535: %2").arg(text, kForms));
    address.port = quint16(port);

    PortText result;
    result.kind = PortText::Kind::Network;
    result.address = address;
    return result;
}

}  // namespace

QString NetworkAddress::text() const {
    const QString scheme = protocol == Protocol::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
    // A host with a colon can only be an IPv6 address, since parseNetwork lets no other through;
    // without brackets its colons would run into the port's.
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("%1://%2:%3").arg(scheme, shownHost).arg(port);
}

PortText parsePortText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return invalid(QStringLiteral("No port is given"));

    bool isNumber = false;
    // "3" is COM port 3, while "0" and "-2" are refused. A number too large for int does not
    // convert and goes on to be taken as a device path.
    const int number = trimmed.toInt(&isNumber);
    if (isNumber) {
        if (number < 1)
            return invalid(QStringLiteral("There is no COM port %1; they count from 1").arg(number));
        PortText result;
        result.kind = PortText::Kind::ComPort;
        result.comPort = number;
        return result;
    }

    const qsizetype separator = trimmed.indexOf(QLatin1String("://"));
    if (separator >= 0) {
        const QString scheme = trimmed.left(separator).toLower();
        const QString rest = trimmed.mid(separator + 3);
        if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('@')) ||
            rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')) ||
            rest.contains(QLatin1Char(' ')))
            return invalid(QStringLiteral("\"%1\": only HOST:PORT may follow ://; %2").arg(trimmed, kForms));
        return parseNetwork(trimmed, scheme, rest);
    }

    PortText result;
    result.kind = PortText::Kind::Device;
    result.device = text;
    return result;
}

}  // namespace vq
