/*
 * Reads scale labels by character position: the number from the front, the unit from the end.
 * ParseScaleLabel joins scaleLabelNumber and scaleLabelUnitFactor and turns a failure into a log
 * entry and 0. The time and volts factor functions stand apart and compare the whole two-character
 * ending.
 */
#include "link/scale_label.h"

#include "link/error_log.h"
#include "platform/failure.h"

#include <cmath>

namespace vq {

double scaleLabelNumber(const QString& label) {
    const QString head = label.left(5);
    bool ok = false;
    const double number = head.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw Failure(kProgramSource, QStringLiteral("Type mismatch: \"%1\" is not a number").arg(head));
    return number;
}

double scaleLabelUnitFactor(const QString& label) {
    if (label.size() < 2) return 1.0;
    // In "1.000 V" this is the blank, which gives a factor of 1.
    const QChar unit = label.at(label.size() - 2);
    if (unit == QLatin1Char('m')) return 1e-3;
    if (unit == QLatin1Char('u')) return 1e-6;
    return 1.0;
}

double timeUnitFactor(const QString& label) {
    if (label.endsWith(QLatin1String("ns"))) return 1e-9;
    if (label.endsWith(QLatin1String("us"))) return 1e-6;
    if (label.endsWith(QLatin1String("ms"))) return 1e-3;
    return 1.0;
}

double voltsUnitFactor(const QString& label) {
    return label.endsWith(QLatin1String("mV")) ? 1e-3 : 1.0;
}

double ParseScaleLabel(const QString& label) {
    try {
        const double number = scaleLabelNumber(label);
        // Divide by the power of ten rather than multiply by its inexact inverse,
        // so that "500.0 mV" gives exactly 0.5.
        const double factor = scaleLabelUnitFactor(label);
        if (factor == 1e-3) return number / 1e3;
        if (factor == 1e-6) return number / 1e6;
        return number;
    } catch (const Failure& failure) {
        // The 0 returned next looks like a real value, so a caller that divides by it must check
        // the result.
        LogError(QStringLiteral("GetD") + failure.description());
        return 0.0;
    }
}

}  // namespace vq
