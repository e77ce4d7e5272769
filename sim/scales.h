#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vq::sim {

// One row of a scale table: the label the instrument reports and its value in base units.
struct ScaleRow {
    const char* label;
    double value;
};

extern const std::array<ScaleRow, 11> kVoltsDiv;
extern const std::array<ScaleRow, 29> kTimeDiv;

// The row whose value is closest to `value` on a logarithmic scale (value > 0).
int nearestRow(std::span<const ScaleRow> rows, double value);

// A decimal or scientific number ("5E-1", "-1.5E-1", "+2", "0.25"); nothing else.
std::optional<double> parseNumber(std::string_view text);

enum class Quantity { Volts, Seconds, Hertz, Percent };

// A reading as the front panel shows it: a five-character number, a blank and the
// unit with its prefix ("1.000 V", "-1.50 V", "500.0 mV", "1.000 kHz", "50.00 %").
std::string formatReading(double value, Quantity quantity);

}  // namespace vq::sim
