/*
 * Turns the typed serial settings into framing codes, where an unknown text falls to a default,
 * and separately words the reason why a baud rate or port cannot be used.
 */
#include "link/line_settings.h"

namespace vq {

SerialFraming framingOf(const SerialSettings& texts) {
    // Blanks around a typed text and the case of a parity name carry no meaning.
    const QString parity = texts.parity.trimmed();
    const auto is = [&](const char* name) {
        return parity.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    return {texts.dataBits.trimmed() == QLatin1String("7") ? 7 : 8,
            texts.stopBits.trimmed() == QLatin1String("1") ? 0 : 2,
            is("None")  ? 0
            : is("Odd") ? 3
                        : 1};
}

QString textProblem(const SerialSettings& texts) {
    bool isNumber = false;
    const int baud = texts.baudRate.trimmed().toInt(&isNumber);
    // toInt clears the flag for an empty text, "9600.5" or a number too big for int, so these are
    // refused just as 49 and 4000001 are.
    if (!isNumber || baud < kSlowestBaud || baud > kFastestBaud)
        return QStringLiteral(
                   "The baud rate \"%1\" cannot be used: a baud rate is a whole number from %2 to %3, "
                   "such as 19200.")
            .arg(texts.baudRate)
            .arg(kSlowestBaud)
            .arg(kFastestBaud);
    // Reached only with a usable baud rate, so when both texts are bad the baud rate is reported
    // first.
    if (texts.port.trimmed().isEmpty())
        return QStringLiteral(
            "No port is given: a port is a COM port number such as 2 or a serial device such as "
            "/dev/ttyUSB0.");
    return {};
}

}  // namespace vq
