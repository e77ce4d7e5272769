// Traces from any block with any shift: the first four bytes are the shift, the rest the block.
#include "fuzz/fuzz_support.h"

#include "acquisition/trace.h"
#include "link/protocol.h"

#include <array>
#include <cstring>

using namespace vq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int offset = 0;
    // The shift takes at most four bytes: six bytes of input give a full shift and a two-byte
    // block, while three bytes give a partial shift and an empty block.
    const size_t shiftBytes = std::min(size, sizeof offset);
    std::memcpy(&offset, data, shiftBytes);
    const QByteArray block = fuzz::bytesOf(data + shiftBytes, size - shiftBytes);

    const QVector<double> y = decodeTrace(block, offset);
    std::array<qint16, kSampleCount> samples{};
    // Decodes the block a second time without the shift, as the reference for the trace's length
    // and values.
    const int count = decodeBlock(block, samples.data());
    fuzz::check(y.size() == count, "the trace length differs from the block's sample count");
    // The sum is formed in double because an int could overflow: 2147483647 + 12118 gives
    // 2147495765.
    for (int k = 0; k < count; ++k)
        fuzz::check(y[k] == double(samples[std::size_t(k)]) + double(offset),
                    "a trace value is shifted wrongly");

    const QString message = traceMessage(1, y);
    fuzz::check(message.startsWith(QLatin1Char('1')) && message.endsWith(QLatin1String("\r\n")),
                "the trace message is not framed");
    // One comma per value, so an empty trace must give a message without commas.
    fuzz::check(message.count(QLatin1Char(',')) == count, "the trace message has the wrong number of values");
    return 0;
}
