#include "link/reply_order.h"

#include <algorithm>

namespace vq {
namespace {

bool passed(quint32 now, quint32 deadline) {
    return qint32(now - deadline) >= 0;
}

}  // namespace

void ReplyOrder::queryWritten(bool marker) {
    writtenBeforeLastQuery_ = written_;
    if (marker) ++written_;
}

void ReplyOrder::replyGivenUp() {
    if (!inStep()) return;
    lostAt_ = writtenBeforeLastQuery_;
    previous_.clear();
}

void ReplyOrder::markersWritten(int count, quint32 nowMs) {
    written_ += std::max(0, count);
    lastHeardMs_ = nowMs;
}

// A marker reply seen is one of those written; the k-th to come answers the
// k-th marker or a later one, since a lost marker only moves the count on.
void ReplyOrder::countMarkerReply() {
    seen_ = std::min(seen_ + 1, written_);
}

ReplyOrder::Kind ReplyOrder::sort(const QByteArray& line, bool forMarker, quint32 nowMs) {
    lastHeardMs_ = nowMs;
    const bool wasInStep = inStep();
    bool marker = !markerReply_.isEmpty() && line == markerReply_;
    if (!wasInStep && !marker) {
        // The text is learnt anew each time, so a new instrument on the line is learnt too.
        if (!previous_.isEmpty() && line == previous_) {
            markerReply_ = line;
            marker = true;
            countMarkerReply();
        }
        previous_ = line;
    }
    if (marker || (wasInStep && forMarker)) countMarkerReply();
    if (!wasInStep) {
        if (marker && seen_ > *lostAt_) {
            lostAt_.reset();
            previous_.clear();
        }
        return Kind::Stray;
    }
    return marker && !forMarker ? Kind::Stray : Kind::Reply;
}

bool ReplyOrder::markersDue(quint32 nowMs, quint32 patienceMs) const {
    if (inStep()) return false;
    return written_ <= *lostAt_ || passed(nowMs, lastHeardMs_ + patienceMs);
}

bool ReplyOrder::settled(quint32 nowMs, quint32 patienceMs) const {
    return inStep() && (seen_ >= written_ || passed(nowMs, lastHeardMs_ + patienceMs));
}

}  // namespace vq
