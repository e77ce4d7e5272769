/*
 * Holds the vertical and horizontal scale tables and converts between numbers and the instrument's
 * text. nearestRow maps a wanted scale to a table index, parseNumber reads a number strictly, and
 * formatReading writes a reading by choosing a prefix and fitting the mantissa into five
 * characters. Nothing here keeps state between calls.
 */
#include "sim/scales.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vq::sim {

// Rows rise in 1-2-5 steps and are known by their index, 8 being "1.000 V". Inserting a row shifts
// the indices after it.
const std::array<ScaleRow, 11> kVoltsDiv{{
    {"2.000 mV", 2e-3},
    {"5.000 mV", 5e-3},
    {"10.00 mV", 1e-2},
    {"20.00 mV", 2e-2},
    {"50.00 mV", 5e-2},
    {"100.0 mV", 1e-1},
    {"200.0 mV", 2e-1},
    {"500.0 mV", 5e-1},
    {"1.000 V", 1},
    {"2.000 V", 2},
    {"5.000 V", 5},
}};

const std::array<ScaleRow, 29> kTimeDiv{{
    {"2.000 ns", 2e-9}, {"5.000 ns", 5e-9}, {"10.00 ns", 1e-8}, {"20.00 ns", 2e-8}, {"50.00 ns", 5e-8},
    {"100.0 ns", 1e-7}, {"200.0 ns", 2e-7}, {"500.0 ns", 5e-7}, {"1.000 us", 1e-6}, {"2.000 us", 2e-6},
    {"5.000 us", 5e-6}, {"10.00 us", 1e-5}, {"20.00 us", 2e-5}, {"50.00 us", 5e-5}, {"100.0 us", 1e-4},
    {"200.0 us", 2e-4}, {"500.0 us", 5e-4}, {"1.000 ms", 1e-3}, {"2.000 ms", 2e-3}, {"5.000 ms", 5e-3},
    {"10.00 ms", 1e-2}, {"20.00 ms", 2e-2}, {"50.00 ms", 5e-2}, {"100.0 ms", 1e-1}, {"200.0 ms", 2e-1},
    {"500.0 ms", 5e-1}, {"1.000 s", 1},     {"2.000 s", 2},     {"5.000 s", 5},
}};

// Compares ratios rather than differences, as suits 1-2-5 steps: 3.3 goes to 5 (ratio 1.52) and
// not to 2 (ratio 1.65), although 2 is nearer by subtraction. Zero, negative or NaN values beat no
// distance and give row 0, and a tie keeps the earlier row.
int nearestRow(std::span<const ScaleRow> rows, double value) {
    int best = 0;
    double bestDistance = INFINITY;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double distance = std::fabs(std::log(value / rows[i].value));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars does not accept a leading plus, so one is removed by hand; a second one is
    // refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "5V". The finite check is needed because
    // from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

struct Prefix {
    double factor;
    const char* unit;
};

// Prefixes from the largest down; the last one is the smallest the panel shows.
std::vector<Prefix> prefixesOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::Volts:
            return {{1, "V"}, {1e-3, "mV"}, {1e-6, "uV"}};
        case Quantity::Seconds:
            return {{1, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}};
        case Quantity::Hertz:
            return {{1e6, "MHz"}, {1e3, "kHz"}, {1, "Hz"}};
        case Quantity::Percent:
            return {{1, "%"}};
    }
    return {{1, ""}};
}

// A zero reading is shown in this unit, which can differ from the last prefix: volts end at uV,
// but zero reads "0.000 V".
const char* baseUnit(Quantity quantity) {
    switch (quantity) {
        case Quantity::Volts:
            return "V";
        case Quantity::Seconds:
            return "s";
        case Quantity::Hertz:
            return "Hz";
        case Quantity::Percent:
            return "%";
    }
    return "";
}

// The mantissa in exactly five characters with at least one decimal, if it fits.
std::optional<std::string> fiveCharacters(double mantissa) {
    char text[64];
    // Tries three decimals first and drops one at a time: 1.5 gives "1.500", 12.34 gives "12.34"
    // and 123.4 gives "123.4". The sign takes a place too, so -123.4 needs six characters and does
    // not fit.
    for (int decimals = 3; decimals >= 1; --decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, mantissa);
        if (std::string_view(text).size() == 5) return std::string(text);
    }
    return std::nullopt;
}

}  // namespace

std::string formatReading(double value, Quantity quantity) {
    const std::vector<Prefix> prefixes = prefixesOf(quantity);
    // Anything under 0.0005 of the smallest prefix would round to 0.000 anyway, so it is written
    // as zero in the base unit, as are infinities and NaN.
    if (!std::isfinite(value) || std::fabs(value / prefixes.back().factor) < 0.0005)
        return std::string("0.000 ") + baseUnit(quantity);
    // Start at the largest prefix that leaves a mantissa of at least 1; when a
    // negative three-digit mantissa does not fit, the next larger prefix does.
    std::size_t start = prefixes.size() - 1;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        if (std::fabs(value / prefixes[i].factor) >= 1) {
            start = i;
            break;
        }
    }
    // Walks from start towards larger prefixes; testing before the decrement keeps the unsigned
    // index from wrapping. -0.25 V starts as -250 mV, which does not fit, and becomes "-0.25 V".
    // Rounding is caught as well: 0.99996 V would be "1000.0" mV, so it comes out as "1.000 V".
    for (std::size_t i = start + 1; i-- > 0;) {
        if (auto text = fiveCharacters(value / prefixes[i].factor)) return *text + " " + prefixes[i].unit;
    }
    // Reached when no prefix gives five characters, as with 12345 V, which is written without
    // decimals as "12345 V".
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value / prefixes[start].factor);
    return std::string(text) + " " + prefixes[start].unit;
}

}  // namespace vq::sim
