#pragma once

#include <cmath>
#include <cstdint>

namespace vq {

// Real to whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
inline std::int64_t roundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    std::int64_t result = static_cast<std::int64_t>(floor);
    if (diff > 0.5 || (diff == 0.5 && (result % 2 != 0))) ++result;
    return result;
}

}  // namespace vq
