#pragma once

#include <QtGlobal>

// The one time seam of the program. Every wait, time-out and timer interval
// is expressed in program milliseconds; tests may make them pass faster.
namespace vq::clock {

// Milliseconds since an arbitrary start, wrapping modulo 2^32.
quint32 tickCount();

// Program milliseconds per real millisecond (1 in the program; larger in tests).
void setTimeScale(double factor);
double timeScale();

// Real milliseconds a wait of `ms` program milliseconds lasts (at least 1 when ms > 0).
int toRealMs(qint64 ms);

}  // namespace vq::clock
