#pragma once

#include "link/scale_display.h"
#include "record/recorded_block.h"

#include <QString>

#include <array>
#include <optional>

namespace vq {

// The scales and positions reading the instrument back gives, kept as a
// report instead of shown on knobs and slides, with the delay asked after them.
class ScaleReport : public ScaleDisplay {
public:
    QString scaleLabel(Scale scale) const override;
    void showScale(Scale scale, const QString& label) override;
    void setKnobRow(Scale, int) override {}
    void showPosition(int channel, double divisions) override;
    // The reply to the delay's query ("1.500 ms"); one that holds no number leaves it unknown.
    void showDelay(const QString& reply);

    // A channel's position in divisions; none when it was not read back.
    std::optional<double> position(int channel) const;
    // The delay in seconds; none when it is not known.
    std::optional<double> delaySeconds() const { return delay_; }
    const QString& delayReply() const { return delayReply_; }
    // The horizontal position in divisions: the delay over the time/div, 0 when either is not known.
    double timePosition() const;
    // The scales a block taken now is taken at, as a recording keeps them.
    RecordedScales scales() const;

private:
    std::array<QString, 3> labels_;
    std::array<double, 2> positions_{};
    std::array<bool, 2> positionRead_{};
    std::optional<double> delay_;
    QString delayReply_;
};

}  // namespace vq
