/*
 * Turns a received block into graph values and into the text line that carries them. drawTrace
 * decodes the block through decodeTrace, plots the result and returns it, in the form traceMessage
 * takes. TraceState's constructor fills the X values that live plots share.
 */
#include "acquisition/trace.h"
#include "acquisition/trace_state.h"

#include "acquisition/channel_positions.h"
#include "link/protocol.h"
#include "platform/failure.h"
#include "platform/graph.h"

#include <algorithm>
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

QVector<double> drawTrace(Graph& graph, int channel, const QVector<double>& sampleX, const QByteArray& block,
                          double position) {
    const QVector<double> y = decodeTrace(block, positionCounts(position));
    try {
        // X is cut to the samples decoded, so a block of 300 plots from -250 to 49.
        graph.setPlotData(channel, sampleX.first(std::min(y.size(), sampleX.size())), y);
    } catch (const Failure&) {
    }
    // Returned even when the graph refused it.
    return y;
}

namespace {

// Writes v in decimal, as QString::number does, and returns the end.
QChar* writeInteger(QChar* out, qint64 v) {
    char16_t digits[20];
    int n = 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    quint64 magnitude = v < 0 ? 0 - quint64(v) : quint64(v);
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Digits were stored lowest first, 250 as 0, 5, 2, so they are copied out backwards.
    if (v < 0) *out++ = u'-';
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace

QString traceMessage(int channel, const QVector<double>& y) {
    // Room for the longest number after each comma; the unused tail is cut.
    constexpr qsizetype kLongestValue = 21;
    QString text(kLongestValue + y.size() * (kLongestValue + 1) + 2, Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* out = writeInteger(begin, channel);
    for (const double value : y) {
        *out++ = u',';
        // The cast loses nothing on decodeTrace's values, which are sums of integers.
        out = writeInteger(out, qint64(value));
    }
    *out++ = u'\r';
    *out++ = u'\n';
    text.truncate(out - begin);
    return text;
}

}  // namespace vq
