#pragma once

#include "platform/line_stream.h"

#include <QtGlobal>

#include <functional>

namespace vq {

// A sender that paces its bytes passes them on in bursts a few milliseconds
// apart (a terminal server waits up to 20 ms for more); a line silent this
// much longer, and two characters' time, has stopped sending.
constexpr quint32 kLineQuietMs = 50;

// What a line offers the wait for it to fall quiet.
struct SettlingLine {
    std::function<bool()> open;         // false ends the wait
    std::function<void()> waitSlice;    // one short wait that handles events and reads what came
    std::function<quint64()> received;  // bytes received so far, counting up
};

// The instrument may still be sending what was asked before the line was
// opened: the rest of a block that another program, or a connection lost,
// left on its way. What comes before the line falls quiet is nobody's reply,
// so it is dropped. A line that never falls quiet is left, after `longestMs`,
// to the exchanges that follow.
void settleLine(const SettlingLine& line, LineStream& stream, quint32 longestMs);

}  // namespace vq
