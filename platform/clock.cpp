#include "platform/clock.h"

#include <QElapsedTimer>

#include <atomic>
#include <cmath>

namespace vq::clock {
namespace {

struct ScaledClock {
    QElapsedTimer real;
    double scale = 1.0;
    // Program time accumulated before the last scale change, so that
    // changing the scale never makes the tick count jump backwards.
    double offsetMs = 0.0;
    qint64 realAtChange = 0;

    ScaledClock() { real.start(); }
    double nowMs() const { return offsetMs + double(real.elapsed() - realAtChange) * scale; }
};

ScaledClock& instance() {
    static ScaledClock clock;
    return clock;
}

}  // namespace

quint32 tickCount() {
    return quint32(quint64(std::llround(instance().nowMs())) & 0xFFFFFFFFu);
}

quint32 realTickCount() {
    return quint32(quint64(instance().real.elapsed()) & 0xFFFFFFFFu);
}

void setTimeScale(double factor) {
    auto& c = instance();
    if (!(factor > 0.0)) factor = 1.0;
    c.offsetMs = c.nowMs();
    c.realAtChange = c.real.elapsed();
    c.scale = factor;
}

int toRealMs(qint64 ms) {
    if (ms <= 0) return 0;
    const double real = double(ms) / instance().scale;
    return std::max(1, int(std::lround(real)));
}

}  // namespace vq::clock
