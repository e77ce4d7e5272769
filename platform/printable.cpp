/*
 * Copies a text character by character, writing control characters as visible backslash escapes;
 * the two public functions differ only in whether line ends and tabs stay. A backslash already in
 * the text is not doubled, so the result cannot be turned back with certainty.
 */
#include "platform/printable.h"

namespace vq {
namespace {

bool isControl(char16_t u) {
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

QString escaped(const QString& text, bool keepLines) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u) || (keepLines && (u == '\r' || u == '\n' || u == '\t'))) {
            out += c;
            continue;
        }
        switch (u) {
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                // Two hex digits, padded with zero: 0x07 becomes "\x07".
                out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

}  // namespace

QString printable(const QString& text) {
    return escaped(text, false);
}

QString printableLines(const QString& text) {
    return escaped(text, true);
}

}  // namespace vq
