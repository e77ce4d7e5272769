#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace vq {

// What the window shows of the live traces at one moment: for channel 1 and
// 2 whether it is displayed, its last block, its volts/div label and its
// vertical position in divisions; the time/div label and the horizontal
// position in divisions. Save, export, print and recording take it from here.
struct LiveSnapshot {
    std::array<bool, 2> displayed{};
    std::array<QByteArray, 2> blocks;
    std::array<QString, 2> voltsDiv;
    std::array<double, 2> positions{};
    QString timeDiv;
    double timePosition = 0.0;
};

}  // namespace vq
