/*
 * Stores what a read-back of the instrument reports and works out positions from it on request.
 * Values that were not read stay marked as unknown, apart from the places where a plain number is
 * required and 0 stands in.
 */
#include "cli/scale_report.h"

#include "files/waveform_csv.h"
#include "link/scale_label.h"
#include "platform/failure.h"

#include <cmath>

namespace vq {

QString ScaleReport::scaleLabel(Scale scale) const {
    return labels_[size_t(scale)];
}

void ScaleReport::showScale(Scale scale, const QString& label) {
    labels_[size_t(scale)] = label;
}

void ScaleReport::showPosition(int channel, double divisions) {
    if (channel < 1 || channel > 2) return;
    positions_[size_t(channel - 1)] = divisions;
    positionRead_[size_t(channel - 1)] = true;
}

void ScaleReport::showDelay(const QString& reply) {
    delayReply_ = reply;
    try {
        // The number times its unit gives seconds: "1.500 ms" becomes 0.0015.
        const double seconds = scaleLabelNumber(reply) * timeUnitFactor(reply);
        if (std::isfinite(seconds)) delay_ = seconds;
    } catch (const Failure&) {
        delay_.reset();
    }
}

std::optional<double> ScaleReport::position(int channel) const {
    if (channel < 1 || channel > 2 || !positionRead_[size_t(channel - 1)]) return std::nullopt;
    return positions_[size_t(channel - 1)];
}

double ScaleReport::timePosition() const {
    if (!delay_) return 0.0;
    try {
        // A delay of 0.0015 s at 0.0005 s/div gives 3 divisions.
        return *delay_ / secondsPerDivision(labels_[size_t(Scale::Time)]);
    } catch (const Failure&) {
        return 0.0;
    }
}

RecordedScales ScaleReport::scales() const {
    RecordedScales s;
    s.voltsDiv = {labels_[size_t(Scale::Chan1)], labels_[size_t(Scale::Chan2)]};
    // RecordedScales gets plain numbers, so a position that was not read is stored as 0.
    s.position = {position(1).value_or(0.0), position(2).value_or(0.0)};
    s.timeDiv = labels_[size_t(Scale::Time)];
    s.timePosition = timePosition();
    return s;
}

}  // namespace vq
