#pragma once

#include <QString>

namespace vq {

// Writes a value the way the instrument reads offsets, delays and levels:
// one digit, at most eleven fraction digits without trailing zeros, "E" and
// the exponent ("1E0", "1.5E-3", "-1.2E1", "0E0"). A value that is not a
// finite number raises vq::Failure.
QString formatNumberPattern(double value);

// A reading as the readouts and captions show it: two decimals, never "-0.00".
QString formatTwoDecimals(double value);

}  // namespace vq
