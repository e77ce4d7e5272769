/*
 * Turns a channel's position in divisions into whole graph units and keeps both forms side by side
 * for the two channels.
 */
#include "acquisition/channel_positions.h"

#include "platform/failure.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vq {

qint16 positionCounts(double divisions) {
    if (!std::isfinite(divisions))
        throw Failure(kProgramSource, QStringLiteral("Overflow: the position is not a finite number"));
    const double lo = std::numeric_limits<qint16>::min();
    const double hi = std::numeric_limits<qint16>::max();
    // Clamped before the cast, as converting an out-of-range double to qint16 is undefined: 700
    // divisions make 35000 and are held to 32767.
    return qint16(roundHalfEven(std::clamp(divisions * 50.0, lo, hi)));
}

void ChannelPositions::setPosition(int channel, double divisions) {
    // Converted before either field is written, so a throw leaves the old pair intact.
    const qint16 counts = positionCounts(divisions);
    if (channel == 2) {
        Ch2Position = divisions;
        Ch2PosCounts = counts;
    } else {
        Ch1Position = divisions;
        Ch1PosCounts = counts;
    }
}

}  // namespace vq
