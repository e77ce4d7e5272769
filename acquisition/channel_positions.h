#pragma once

#include <QtGlobal>

namespace vq {

// The vertical positions of the two channels in divisions, and the same in
// graph units (50 per division), the shift of every sample drawn.
struct ChannelPositions {
    double Ch1Position = 0.0;
    double Ch2Position = 0.0;
    qint16 Ch1PosCounts = 0;
    qint16 Ch2PosCounts = 0;

    double position(int channel) const { return channel == 2 ? Ch2Position : Ch1Position; }
    // Stores a channel's position and its shift in graph units, halves to the even count.
    void setPosition(int channel, double divisions);
};

// A position in graph units: 50 per division, halves to the even neighbour,
// held to the 16-bit range.
qint16 positionCounts(double divisions);

}  // namespace vq
