/*
 * Writes doubles as text in two independent ways: the exponent form the instrument reads and the
 * two-decimal form shown on screen.
 */
#include "link/number_pattern.h"

#include "platform/failure.h"

#include <cmath>

namespace vq {

QString formatNumberPattern(double value) {
    if (!std::isfinite(value))
        throw Failure(kProgramSource, QStringLiteral("Overflow: the value is not a finite number"));
    // Negative zero compares equal as well, so it gives 0E0 and not -0E0.
    if (value == 0.0) return QStringLiteral("0E0");

    // Printing rounds to eleven fraction digits and carries into the exponent
    // (9.999999999999 becomes 1.00000000000e+01).
    const QString scientific = QString::number(value, 'e', 11);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString mantissa = scientific.left(e);
    const int exponent = scientific.mid(e + 1).toInt();

    while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
    // 0.0015 prints as 1.50000000000e-03, is trimmed to 1.5 and becomes 1.5E-3; for 2.0 the bare
    // point left over goes here.
    if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

QString formatTwoDecimals(double value) {
    QString text = QString::number(value, 'f', 2);
    // Rounding can leave a sign on nothing: -0.004 prints as -0.00.
    if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
    return text;
}

}  // namespace vq
