#pragma once

#include <QString>

namespace vq {

// The number formed by the first five characters of a scale label or an
// offset reply ("500.0 mV" -> 500); raises vq::Failure when they hold none.
double scaleLabelNumber(const QString& label);

// The factor the second-to-last character gives: "m" 1E-3, "u" 1E-6, else 1.
double scaleLabelUnitFactor(const QString& label);

// The factor of a time/div label's last two characters: "ns", "us", "ms", else 1.
double timeUnitFactor(const QString& label);

// The factor of a volts/div label's last two characters: "mV" 1E-3, else 1.
double voltsUnitFactor(const QString& label);

// A scale label or offset reply in base units ("500.0 mV" -> 0.5). When the
// first five characters are no number, logs "GetD" and the description and returns 0.
double ParseScaleLabel(const QString& label);

}  // namespace vq
