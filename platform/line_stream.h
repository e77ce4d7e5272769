#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace vq {

// How long bytes take on the line and how long it may stay silent; baud and
// bits are positive, the time-out is not negative.
struct LineTiming {
    int baud = 19200;
    int bitsPerByte = 10;  // start, data, parity and stop bits of one byte
    int timeoutMs = 1000;
};

// Milliseconds `bytes` take on the line plus the silence allowed after them,
// at most 2^31 - 1, the furthest a wrapping millisecond count can look ahead.
quint32 lineWaitMs(const LineTiming& timing, qint64 bytes);

// What the serial line brings in, sorted without a port or a clock: reply
// lines, a block read by count, and the bytes of abandoned blocks, drained by
// count so that they are never taken for a reply. Bytes come with the real
// millisecond they arrived (wrapping modulo 2^32); deadlines follow those times.
class LineStream {
public:
    static constexpr qsizetype kLineCap = 4096;       // a reply line longer than this is cut
    static constexpr qsizetype kHeldCap = 64 * 1024;  // bytes outside any block kept at most

    void setTiming(const LineTiming& timing) { timing_ = timing; }
    const LineTiming& timing() const { return timing_; }
    // Text replies cut each line at kLineCap, otherwise at kHeldCap; the rest of
    // a cut line is dropped up to its end.
    void setTextReply(bool on) { textReply_ = on; }
    bool textReply() const { return textReply_; }

    // Bytes off the line, in order: an abandoned block's rest first, then the
    // block being read, then everything else as held bytes.
    void feed(QByteArrayView bytes, quint32 nowMs);
    // The first whole line held, with its terminator (LF), taken out.
    std::optional<QByteArray> takeLine();
    // Drops the held bytes; a block and a drain go on.
    void discardHeld();

    // Abandons any block and reads the next `count` bytes as one; bytes held
    // already are its start. A count below 1 starts nothing.
    void startBlock(int count, quint32 nowMs);
    // A block still arriving leaves its missing bytes to be drained, unless
    // its bytes stopped coming a while ago (it came short); a complete block
    // not taken yet is dropped.
    void abandonBlock(quint32 nowMs);
    // A block (arriving or complete) has been started and can still be taken.
    bool blockPending() const { return block_ != Block::Idle; }
    bool blockComplete() const { return block_ == Block::Complete; }
    // The complete block, exactly as many bytes as were asked for; empty when none.
    QByteArray takeBlock();
    // Bytes of abandoned blocks are still expected.
    bool draining() const { return drainLeft_ > 0; }
    // Bytes of the block being received still to come; 0 when none is arriving.
    qsizetype blockMissing() const {
        return block_ == Block::Receiving ? blockCount_ - blockBytes_.size() : 0;
    }
    // Real milliseconds a reader may now leave the line unread while a block
    // arrives, then read everything at once: about the time its missing bytes
    // take on the line, ending a little before the last of them, once it has
    // come at the line's pace for a while; 0 when bytes are best read as they come.
    quint32 restMs(quint32 nowMs) const;

    // Gives up a drain and a block the line has been silent about for too long;
    // abandonBlock does this first. A reader calls it only once it has fed
    // every byte waiting: bytes it reads late may have come in time.
    void expire(quint32 nowMs);
    // The line went away: nothing more of a block or a drain will come; held
    // bytes and a complete block stay.
    void lineLost();
    // Forgets everything but the settings.
    void reset();

    qsizetype heldSize() const { return held_.size(); }

private:
    enum class Block { Idle, Receiving, Complete };

    quint32 waitMs(qint64 bytes) const { return lineWaitMs(timing_, bytes); }
    void hold(QByteArrayView bytes);

    LineTiming timing_;
    bool textReply_ = true;
    QByteArray held_;
    qsizetype tailLength_ = 0;  // bytes held of the line not ended yet
    Block block_ = Block::Idle;
    int blockCount_ = 0;
    QByteArray blockBytes_;
    quint32 blockDeadline_ = 0;
    quint32 blockFirstByteMs_ = 0;  // when the block's first byte came
    quint32 blockLastByteMs_ = 0;
    qint64 drainLeft_ = 0;
    quint32 drainDeadline_ = 0;
};

}  // namespace vq
