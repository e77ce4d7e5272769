#include "platform/line_stream.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vq {
namespace {

// A deadline further ahead than this would look passed to a wrapping millisecond count.
constexpr qint64 kLongestWaitMs = std::numeric_limits<qint32>::max();

bool passed(quint32 now, quint32 deadline) {
    return qint32(now - deadline) >= 0;
}

// A block arriving for less than this shows no pace yet: a sender faster than
// the line brings it whole before then.
constexpr quint32 kRestSettleMs = 4;
// Below this a timer costs more than reading bytes as they come.
constexpr quint32 kShortestRestMs = 10;
// Caps a rest so that a hang-up or a stalled line is still noticed soon.
constexpr quint32 kLongestRestMs = 250;
// Stays well inside the kernel's 4 KiB input buffer of a terminal.
constexpr qint64 kLongestRestBytes = 2048;
// A rest that would cover a block's last byte ends earlier, so the last bytes
// are read as they come and the block is handed on without delay: by this
// much, for bytes that come in bursts (a sender's or an adapter's chunks
// bring the last byte a few milliseconds before the line's pace would)...
constexpr quint32 kRestLeadMs = 6;
// ...and by this part of the rest, for a sender whose clock runs a little fast.
constexpr quint32 kRestLeadFraction = 32;

}  // namespace

quint32 lineWaitMs(const LineTiming& timing, qint64 bytes) {
    const qint64 bitMs = qint64(timing.bitsPerByte) * 1000;
    // From this many bytes on the transfer alone is the longest wait; below it the product stays in range.
    if (bytes > kLongestWaitMs * timing.baud / bitMs) return quint32(kLongestWaitMs);
    const qint64 transfer = (bytes * bitMs + timing.baud - 1) / timing.baud;
    return quint32(std::min(transfer + timing.timeoutMs, kLongestWaitMs));
}

// Each line keeps at most the cap's bytes; the rest of a longer line is
// dropped up to its end, so the lines after it stay whole.
void LineStream::hold(QByteArrayView bytes) {
    const qsizetype cap = textReply_ ? kLineCap : kHeldCap;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', pos);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        const qsizetype keep = std::clamp<qsizetype>(cap - tailLength_, 0, stop - pos);
        held_.append(bytes.constData() + pos, keep);
        tailLength_ += keep;
        if (end < 0) break;
        held_ += '\n';
        tailLength_ = 0;
        pos = end + 1;
    }
    if (held_.size() > kHeldCap) held_.remove(0, held_.size() - kHeldCap);
}

// Bytes are taken as they come, whatever the time: a reader that was late
// to read them (a loaded machine, a rest) finds them in time all the same.
void LineStream::feed(QByteArrayView bytes, quint32 nowMs) {
    qsizetype pos = 0;
    if (drainLeft_ > 0) {
        const qsizetype take = std::min<qsizetype>(drainLeft_, bytes.size());
        drainLeft_ -= take;
        pos = take;
        drainDeadline_ = nowMs + waitMs(drainLeft_);
    }
    if (pos < bytes.size() && block_ == Block::Receiving) {
        const qsizetype take = std::min<qsizetype>(blockCount_ - blockBytes_.size(), bytes.size() - pos);
        if (blockBytes_.isEmpty()) blockFirstByteMs_ = nowMs;
        if (take > 0) blockLastByteMs_ = nowMs;
        blockBytes_ += bytes.sliced(pos, take);
        pos += take;
        blockDeadline_ = nowMs + waitMs(blockCount_ - blockBytes_.size());
        if (blockBytes_.size() == blockCount_) block_ = Block::Complete;
    }
    if (pos < bytes.size()) hold(bytes.sliced(pos));
}

std::optional<QByteArray> LineStream::takeLine() {
    const qsizetype end = held_.indexOf('\n');
    if (end < 0) return std::nullopt;
    QByteArray line = held_.left(end + 1);
    held_.remove(0, end + 1);
    return line;
}

void LineStream::discardHeld() {
    held_.clear();
}

void LineStream::startBlock(int count, quint32 nowMs) {
    abandonBlock(nowMs);
    if (count < 1) return;
    block_ = Block::Receiving;
    blockCount_ = count;
    blockDeadline_ = nowMs + waitMs(count);
    const QByteArray start = std::exchange(held_, QByteArray());
    tailLength_ = 0;
    feed(start, nowMs);
}

void LineStream::abandonBlock(quint32 nowMs) {
    expire(nowMs);
    // A block whose bytes stopped for the whole time-out came short and sends
    // nothing more: draining its missing bytes would take the replies after
    // it instead. A shorter pause may be the sender's or a network's.
    const bool stalled = !blockBytes_.isEmpty() && passed(nowMs, blockLastByteMs_ + waitMs(1));
    if (block_ == Block::Receiving && !stalled) {
        drainLeft_ += blockCount_ - blockBytes_.size();
        drainDeadline_ = nowMs + waitMs(drainLeft_);
    }
    block_ = Block::Idle;
    blockBytes_.clear();
}

QByteArray LineStream::takeBlock() {
    if (block_ != Block::Complete) return QByteArray();
    block_ = Block::Idle;
    return std::exchange(blockBytes_, QByteArray());
}

quint32 LineStream::restMs(quint32 nowMs) const {
    const qsizetype missing = blockMissing();
    if (missing == 0 || blockBytes_.isEmpty() || nowMs - blockFirstByteMs_ < kRestSettleMs) return 0;
    const bool toTheEnd = missing <= kLongestRestBytes;
    quint32 transfer =
        lineWaitMs({timing_.baud, timing_.bitsPerByte, 0}, std::min<qint64>(missing, kLongestRestBytes));
    if (toTheEnd) {
        const quint32 lead = kRestLeadMs + transfer / kRestLeadFraction;
        transfer = transfer > lead ? transfer - lead : 0;
    }
    // Bytes may reach the program later than the line sent them, in bursts: a
    // terminal server that keeps Nagle's algorithm holds what it has until
    // its last burst is acknowledged, which a resting reader does late. So
    // the rest also ends ahead of the block's last byte as the line's pace
    // counted from the first byte has it, and the last bursts are read as they come.
    const quint32 pace = lineWaitMs({timing_.baud, timing_.bitsPerByte, 0}, blockCount_);
    const quint32 sinceFirst = nowMs - blockFirstByteMs_;
    const quint32 paceLeft = pace > sinceFirst ? pace - sinceFirst : 0;
    const quint32 paceLead = kRestLeadMs + paceLeft / kRestLeadFraction;
    const quint32 untilDue = paceLeft > paceLead ? paceLeft - paceLead : 0;
    // The rest ends by the block's deadline, so a silent line still ends it on time.
    const quint32 untilDeadline = passed(nowMs, blockDeadline_) ? 0 : blockDeadline_ - nowMs;
    const quint32 rest = std::min({transfer, untilDue, kLongestRestMs, untilDeadline});
    return rest < kShortestRestMs ? 0 : rest;
}

void LineStream::expire(quint32 nowMs) {
    if (drainLeft_ > 0 && passed(nowMs, drainDeadline_)) drainLeft_ = 0;
    // A block the line has been silent about for too long will not come whole.
    if (block_ == Block::Receiving && passed(nowMs, blockDeadline_)) {
        block_ = Block::Idle;
        blockBytes_.clear();
    }
}

void LineStream::lineLost() {
    if (block_ == Block::Receiving) {
        block_ = Block::Idle;
        blockBytes_.clear();
    }
    drainLeft_ = 0;
}

void LineStream::reset() {
    discardHeld();
    block_ = Block::Idle;
    blockBytes_.clear();
    drainLeft_ = 0;
}

}  // namespace vq
