#include "link/timing.h"

#include "platform/failure.h"
#include "platform/rounding.h"

#include <algorithm>
#include <limits>

namespace vq {

int CmdTimeout(const ReplyTiming& timing) {
    if (timing.BaudRate <= 0) throw Failure(kProgramSource, QStringLiteral("Baud rate is not set"));
    // No displayed channel still needs a time-out for single replies.
    const qint64 channels = std::max<qint64>(1, timing.ChannelCount);
    // Lines faster than 19200 baud do not make the instrument answer sooner.
    const qint64 factor = std::max<qint64>(1, roundHalfEven(19200.0 / timing.BaudRate));
    const qint64 ms = factor * 600 * channels;
    return int(std::min<qint64>(ms, std::numeric_limits<qint32>::max()));
}

int ShortTimeout(const ReplyTiming& timing) {
    return int(roundHalfEven(CmdTimeout(timing) / 4.0));
}

}  // namespace vq
