#pragma once

// The simulated blocks the recording benchmarks write: the channels in turn,
// 1.2 s apart, a sine on channel 1 and a square wave on channel 2.

#include "record/recorded_block.h"

#include <cmath>

namespace vqbench {

inline vq::RecordedBlock simulatedBlock(qint64 n) {
    vq::RecordedBlock b;
    b.timeMs = 1798794000000 + n * 1200;
    b.channel = n % 2 ? 2 : 1;
    b.raw = QByteArray(14, '\0');
    for (int k = 0; k < 500; ++k) {
        const double phase = (double(k) + double(n)) / 32.0;
        const auto v = qint16(b.channel == 1       ? std::lround(150 * std::sin(phase))
                              : (k + n) % 100 < 50 ? -50
                                                   : 50);
        b.raw.append(char(quint16(v) >> 8)).append(char(quint16(v) & 0xFF));
    }
    b.scales = {
        {QStringLiteral("500.0 mV"), QStringLiteral("1.000 V")}, {0.5, -1.0}, QStringLiteral("500.0 us"), 0};
    return b;
}

}  // namespace vqbench
