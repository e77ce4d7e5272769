// The number pattern of any double, including NaN, infinities and subnormals.
#include "fuzz/fuzz_support.h"

#include "link/number_pattern.h"
#include "platform/failure.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

using namespace vq;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double value = 0.0;
    // An input shorter than eight bytes overwrites only the first bytes of the 0.0 and longer ones
    // are cut off, so an input of whatever length yields a value to test.
    std::memcpy(&value, data, std::min(size, sizeof value));

    const QString twoDecimals = formatTwoDecimals(value);
    fuzz::check(twoDecimals != QLatin1String("-0.00"), "a reading shows -0.00");

    QString pattern;
    try {
        pattern = formatNumberPattern(value);
    } catch (const Failure&) {
        // Together with the check after the handler, this makes refusal exact: a Failure for NaN
        // and the infinities, and for no finite value.
        fuzz::check(!std::isfinite(value), "a finite value was refused");
        return 0;
    }
    fuzz::check(std::isfinite(value), "a value that is not finite was written");

    // One digit, then at most eleven decimals of which the last is not 0, then an exponent without
    // a plus sign: 1.5E3 passes, 1.50E3 and 1.5E+3 do not.
    static const QRegularExpression shape(QStringLiteral("^-?[0-9](\\.[0-9]{0,10}[1-9])?E-?[0-9]+$"));
    fuzz::check(shape.match(pattern).hasMatch(), "the pattern has the wrong shape");
    fuzz::check(
        value == 0.0 || (!pattern.startsWith(QLatin1Char('0')) && !pattern.startsWith(QLatin1String("-0"))),
        "a non-zero value starts with the digit 0");

    // The instrument reads back the value to twelve significant digits.
    bool ok = false;
    const double back = pattern.toDouble(&ok);
    fuzz::check(ok, "the pattern is no number");
    // The bound is relative, so it holds at any magnitude; for 0 it is 0, and the pattern must
    // read back as exactly zero.
    fuzz::check(std::fabs(back - value) <= 1e-11 * std::fabs(value),
                "the pattern does not read back as the value");
    return 0;
}
