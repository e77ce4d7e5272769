/*
 * Drops what a line brings until it has been silent long enough, closes or uses up the time
 * allowed.
 */
#include "platform/line_settle.h"

#include "platform/clock.h"

namespace vq {

void settleLine(const SettlingLine& line, LineStream& stream, quint32 longestMs) {
    const LineTiming& timing = stream.timing();
    // At 19200 baud and 10 bits a byte, two characters round up to 2 ms, so 52 ms count as quiet.
    const quint32 quietMs = kLineQuietMs + lineWaitMs({timing.baud, timing.bitsPerByte, 0}, 2);
    const quint32 start = clock::realTickCount();
    quint32 lastByte = start;
    quint64 seen = line.received();
    while (line.open()) {
        line.waitSlice();
        const quint32 now = clock::realTickCount();
        if (line.received() != seen) {
            seen = line.received();
            lastByte = now;
            stream.discardHeld();
        }
        if (now - lastByte >= quietMs || now - start >= longestMs) break;
    }
    stream.discardHeld();
}

}  // namespace vq
