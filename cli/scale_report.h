#pragma once

#include "link/scale_display.h"

#include <QString>

#include <array>

namespace vq {

// The scales and positions reading the instrument back gives, kept as a
// report instead of shown on knobs and slides.
class ScaleReport : public ScaleDisplay {
public:
    QString scaleLabel(Scale scale) const override;
    void showScale(Scale scale, const QString& label) override;
    void setKnobRow(Scale, int) override {}
    void showPosition(int channel, double divisions) override;

    // One line each: "CH1 volts/div: 500.0 mV", "time/div: 500.0 us",
    // "CH1 position: 0.50 div"; a position not read back is left out.
    QString text() const;

private:
    std::array<QString, 3> labels_;
    std::array<double, 2> positions_{};
    std::array<bool, 2> positionRead_{};
};

}  // namespace vq
