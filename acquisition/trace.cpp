#include "acquisition/trace.h"
#include "acquisition/trace_state.h"

#include "link/protocol.h"

#include <array>

namespace vq {

TraceState::TraceState() {
    SampleX.reserve(kSampleCount);
    for (int i = 0; i < kSampleCount; ++i) SampleX.append(i - kSampleCount / 2);
}

QVector<double> decodeTrace(const QByteArray& block, int offset) {
    std::array<qint16, kSampleCount> samples{};
    const int count = decodeBlock(block, samples.data());
    QVector<double> y(count);
    // Added as reals: any shift is representable, none can overflow.
    for (int k = 0; k < count; ++k) y[k] = double(samples[std::size_t(k)]) + double(offset);
    return y;
}

QString traceMessage(int channel, const QVector<double>& y) {
    QString text;
    text.reserve(8 + y.size() * 7);
    text += QString::number(channel);
    for (const double value : y) {
        text += QLatin1Char(',');
        text += QString::number(qint64(value));
    }
    text += QLatin1String("\r\n");
    return text;
}

}  // namespace vq
