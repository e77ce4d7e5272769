#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace vq {

// Which line belongs to which query once a reply was given up. The
// instrument answers its queries in order, one line each, however late: a
// reply given up at its time-out may still come and would be taken for the
// next query's. The line is then out of step, and nothing it brings is a
// reply until a marker query written after the given-up one has been
// answered, since every line before that answer belongs to queries given up.
// Only marker queries go out while it is out of step, so before their
// replies only the one given-up reply can come: two equal lines in a row are
// marker replies, and their text tells every later marker reply from a
// query's. Pure: lines and real milliseconds are fed in.
class ReplyOrder {
public:
    enum class Kind { Reply, Stray };

    // A query went out; `marker` when it is the marker query itself, whose
    // reply reads like any marker's.
    void queryWritten(bool marker);
    // The reply of the query written last was given up.
    void replyGivenUp();
    // `count` marker queries went out to find the line's place again.
    void markersWritten(int count, quint32 nowMs);
    // Sorts a line that came: the reply of the query written last, or a
    // stray one (a late reply, a marker's reply) to be dropped. `forMarker`:
    // the query waiting for its reply is the marker query.
    Kind sort(const QByteArray& line, bool forMarker, quint32 nowMs);

    bool inStep() const { return !lostAt_; }
    // Out of step with no marker on its way: none went out since the reply
    // was given up, or the line has said nothing for `patienceMs` since the
    // last ones did (the instrument lost them).
    bool markersDue(quint32 nowMs, quint32 patienceMs) const;
    // In step with no marker reply still to come, so nothing stray can come
    // before a waveform block's bytes. Replies the line has been silent about
    // for `patienceMs` are not waited for any more.
    bool settled(quint32 nowMs, quint32 patienceMs) const;
    // A line opened afresh: nothing from before can come.
    void reset() { *this = ReplyOrder(); }

private:
    void countMarkerReply();

    qint64 written_ = 0;  // marker queries written
    qint64 seen_ = 0;     // marker replies seen, in the order they came
    qint64 writtenBeforeLastQuery_ = 0;
    std::optional<qint64> lostAt_;  // marker queries written before the given-up one
    QByteArray markerReply_;
    QByteArray previous_;      // the line before, while out of step
    quint32 lastHeardMs_ = 0;  // the last line or marker query
};

}  // namespace vq
