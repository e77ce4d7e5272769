#include "cli/scale_report.h"

#include "link/number_pattern.h"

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

QString ScaleReport::text() const {
    QString out =
        QStringLiteral("CH1 volts/div: %1\nCH2 volts/div: %2\ntime/div: %3\n")
            .arg(labels_[size_t(Scale::Chan1)], labels_[size_t(Scale::Chan2)], labels_[size_t(Scale::Time)]);
    for (int channel = 1; channel <= 2; ++channel)
        if (positionRead_[size_t(channel - 1)])
            out += QStringLiteral("CH%1 position: %2 div\n")
                       .arg(channel)
                       .arg(formatTwoDecimals(positions_[size_t(channel - 1)]));
    return out;
}

}  // namespace vq
