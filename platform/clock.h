#pragma once

#include <QtGlobal>

// The one time seam of the program. Every wait, time-out and timer interval
// is expressed in program milliseconds; tests may make them pass faster.
namespace vq::clock {

// Milliseconds since an arbitrary start, wrapping modulo 2^32.
quint32 tickCount();

// Real milliseconds, wrapping modulo 2^32, whatever the time scale. The
// serial line's time-outs run on it: bytes take real time on a line, so a
// faster program clock must not cut replies and blocks short.
quint32 realTickCount();

// Program milliseconds per real millisecond (1 in the program; larger in tests).
void setTimeScale(double factor);

// Real milliseconds a wait of `ms` program milliseconds lasts (at least 1 when ms > 0).
int toRealMs(qint64 ms);

}  // namespace vq::clock
