#pragma once

#include "link/scale_tables.h"

#include <QString>

namespace vq {

// The main window's scale labels, knobs and position slides, as reading the
// instrument's state back writes them.
class ScaleDisplay {
public:
    virtual ~ScaleDisplay() = default;

    virtual QString scaleLabel(Scale scale) const = 0;
    // Shows the text at once (it is drawn before the next query waits).
    virtual void showScale(Scale scale, const QString& label) = 0;
    // Same effect as turning the knob to that row.
    virtual void setKnobRow(Scale scale, int row) = 0;
    // Stores channel 1's or 2's position in divisions and shows it on its slide.
    virtual void showPosition(int channel, double divisions) = 0;
};

}  // namespace vq
