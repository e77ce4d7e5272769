#pragma once

#include "files/waveform_format.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace vq {

// What a saved waveform records of the main window at one frozen moment.
struct WaveformRecord {
    std::array<bool, 2> displayed{};     // channel 1 and 2 shown (cbCh1, cbCh2)
    std::array<QByteArray, 2> blocks;    // the last block of each channel (Ch1Block, Ch2Block)
    std::array<double, 2> positions{};   // vertical positions in divisions (Ch1Position, Ch2Position)
    std::array<QString, 2> voltsLabels;  // volts/div labels (lblChan1, lblChan2)
    double timePosition = 0.0;           // horizontal position in divisions (slideTime)
};

// The data file's text: the header naming the displayed channels, then 500
// lines of their raw samples, each line ended by CR LF; empty when no channel
// is displayed. Samples are the block's signed 16-bit values as decoded for
// the graph.
QString BuildCSVText(const WaveformRecord& record);

// The description file's nine lines, each ended by CR LF; "N" stands for a
// channel that is not displayed.
QString descriptionText(const QString& picturePath, const QString& dataPath, const QString& author,
                        const QString& description, const WaveformRecord& record);

// A position as the description holds it: up to 15 significant digits, "."
// as the separator, no trailing zeros ("0", "0.5", "-1.25").
QString formatPosition(double divisions);

}  // namespace vq
