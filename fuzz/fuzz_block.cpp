// Waveform blocks of any length: never read past the block, never write past 500 samples.
#include "fuzz/fuzz_support.h"

#include "link/protocol.h"

#include <algorithm>
#include <memory>

using namespace vq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A block of exactly the input's length, so that any read past it is caught.
    const QByteArray block = fuzz::bytesOf(data, size);
    // Exactly 500 samples of room, on the heap, so that a write past them is caught.
    const auto samples = std::make_unique<qint16[]>(kSampleCount);

    const int count = decodeBlock(block, samples.get());
    const qsizetype expected = std::clamp<qsizetype>((qsizetype(size) - kHeaderSize) / 2, 0, kSampleCount);
    fuzz::check(count == expected, "the sample count does not follow the block's length");
    for (int k = 0; k < count; ++k) {
        const auto hi = quint16(data[kHeaderSize + 2 * k]);
        const auto lo = quint16(data[kHeaderSize + 2 * k + 1]);
        fuzz::check(samples[std::size_t(k)] == qint16(quint16(hi << 8 | lo)), "a sample is decoded wrongly");
    }
    return 0;
}
