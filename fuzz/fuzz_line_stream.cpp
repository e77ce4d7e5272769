// The serial line's byte stream under any bytes, times, settings and block
// operations. Two streams get the same operations, one fed in the chunks the
// input chooses and one finely (byte by byte, long runs in 61-byte pieces);
// they must agree at every step.
#include "fuzz/fuzz_support.h"

#include "platform/line_stream.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

using namespace vq;

namespace {

// Takes the input apart front to back; past its end every read gives zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return uint16_t(byte() | byte() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
    QByteArray bytes(size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        const QByteArray out(reinterpret_cast<const char*>(data_ + at_), qsizetype(n));
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Mostly settings the line really uses; sometimes any the adapter accepts.
LineTiming timingFrom(Reader& in) {
    static constexpr int kBauds[] = {110, 300, 1200, 9600, 19200, 57600, 115200};
    static constexpr int kTimeouts[] = {0, 1, 50, 1000, 10000};
    LineTiming timing;
    const uint8_t pick = in.byte();
    timing.baud = pick < 0xF0 ? kBauds[pick % std::size(kBauds)] : int(in.u32() % INT_MAX) + 1;
    timing.bitsPerByte = 9 + in.byte() % 4;  // start, 7 or 8 data, no or one parity, 1 or 2 stop
    const uint8_t wait = in.byte();
    timing.timeoutMs = wait < 0xF0 ? kTimeouts[wait % std::size(kTimeouts)] : int(in.u32() % INT_MAX);
    return timing;
}

// The two streams and what the checks need to know of the past.
struct Pair {
    LineStream cut;   // fed in the chunks the input chooses
    LineStream fine;  // fed byte by byte, long runs in 61-byte pieces
    quint32 now = 0;
    int requested = 0;       // the count of the last block started
    bool wideLines = false;  // bytes held may have come while lines were not capped

    void apply(auto&& op) {
        op(cut);
        op(fine);
    }

    // Bytes beyond this many per input are not fed, so that every input runs quickly.
    static constexpr qsizetype kFeedBudget = LineStream::kHeldCap + 8 * 1024;
    qsizetype fed = 0;

    void feed(QByteArrayView bytes, qsizetype cutChunk, qsizetype fineChunk) {
        bytes.truncate(std::min(bytes.size(), kFeedBudget - fed));
        fed += bytes.size();
        if (!cut.textReply()) wideLines = true;
        for (const auto& [stream, chunk] : {std::pair{&cut, cutChunk}, std::pair{&fine, fineChunk}})
            for (qsizetype at = 0; at < bytes.size(); at += chunk)
                stream->feed(bytes.sliced(at, std::min(chunk, bytes.size() - at)), now);
    }

    // Returns whether there was a line.
    bool takeLine() {
        const std::optional<QByteArray> a = cut.takeLine();
        const std::optional<QByteArray> b = fine.takeLine();
        fuzz::check(a == b, "a line depends on how the bytes were cut");
        if (!a) return false;
        const qsizetype cap = wideLines ? LineStream::kHeldCap : LineStream::kLineCap + 1;
        fuzz::check(a->size() <= cap, "a line is longer than the cap and its terminator");
        fuzz::check(a->endsWith('\n') && a->indexOf('\n') == a->size() - 1, "a line is not one line");
        return true;
    }

    void takeBlock() {
        const QByteArray a = cut.takeBlock();
        const QByteArray b = fine.takeBlock();
        fuzz::check(a == b, "a block depends on how the bytes were cut");
        fuzz::check(a.isEmpty() || a.size() == requested, "a block is not the size asked for");
    }

    void checkAgree() const {
        for (const LineStream* s : {&cut, &fine})
            fuzz::check(s->heldSize() <= LineStream::kHeldCap, "held bytes beyond the cap");
        fuzz::check(cut.heldSize() == fine.heldSize() && cut.blockPending() == fine.blockPending() &&
                        cut.blockComplete() == fine.blockComplete() && cut.draining() == fine.draining(),
                    "the streams' states depend on how the bytes were cut");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Pair pair;
    pair.now = in.u32();
    const LineTiming timing = timingFrom(in);
    pair.apply([&](LineStream& s) { s.setTiming(timing); });

    while (!in.empty()) {
        const uint8_t op = in.byte();
        switch (op % 12) {
            case 0: {  // literal bytes, cut into chunks of 1 to 16 or fed whole
                const int chunk = op / 12 % 17;
                const QByteArray bytes = in.bytes(in.byte());
                pair.feed(bytes, chunk == 0 ? std::max<qsizetype>(1, bytes.size()) : chunk, 1);
                break;
            }
            case 1: {  // a long run of one byte, to reach the caps with a short input
                const int count = in.u16() & 0x3FFF;
                pair.feed(QByteArray(count, char(in.byte())), qsizetype(64) << (op / 12 % 9), 61);
                break;
            }
            case 2: {
                const int count = in.u16();
                pair.apply([&](LineStream& s) { s.startBlock(count, pair.now); });
                if (count > 0) {
                    pair.requested = count;
                    fuzz::check(pair.cut.blockPending(), "a block just started is given up already");
                }
                break;
            }
            case 3: {
                pair.apply([&](LineStream& s) { s.expire(pair.now); });
                const bool receiving = pair.cut.blockPending() && !pair.cut.blockComplete();
                pair.apply([&](LineStream& s) { s.abandonBlock(pair.now); });
                fuzz::check(!receiving || pair.cut.draining(),
                            "the rest of a block just abandoned is not drained");
                break;
            }
            case 4:
                pair.takeLine();
                break;
            case 5:
                pair.takeBlock();
                break;
            case 6: {  // time passes, at times far enough to wrap the millisecond count
                pair.now += op / 12 < 18 ? in.u16() : in.u32();
                pair.apply([&](LineStream& s) { s.expire(pair.now); });
                break;
            }
            case 7:
                pair.apply([](LineStream& s) { s.setTextReply(!s.textReply()); });
                break;
            case 8:
                pair.apply([](LineStream& s) { s.discardHeld(); });
                break;
            case 9:
                pair.apply([](LineStream& s) { s.lineLost(); });
                break;
            case 10:
                pair.apply([](LineStream& s) { s.reset(); });
                break;
            case 11: {
                const LineTiming next = timingFrom(in);
                pair.apply([&](LineStream& s) { s.setTiming(next); });
                break;
            }
        }
        if (pair.cut.heldSize() == 0) pair.wideLines = false;
        pair.checkAgree();
    }
    // The first lines left come out by the same rules (all of them would be slow).
    for (int k = 0; k < 64 && pair.takeLine(); ++k) {
    }
    return 0;
}
