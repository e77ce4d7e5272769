#include "record/recording.h"

#include "record/recording_schema.h"
#include "record/sqlite_db.h"

#include <QFileInfo>

namespace vq {
namespace {

// A recorder folding its log into the file holds a reader back for a moment.
constexpr int kReadWaitMs = 2000;

QByteArray selectBlocks(const char* rest) {
    return QByteArray("SELECT ") + recording::kBlockColumns + " FROM block " + rest;
}

}  // namespace

Recording::Recording(const QString& path) : path_(path) {
    const QFileInfo file(path);
    if (!file.exists()) throw Failure(kRecordingSource, QStringLiteral("%1 does not exist").arg(path));
    const QString notRecording = QStringLiteral("%1 is not a VQ-410 recording").arg(path);
    // A FIFO or a device would block the open or never end.
    if (!file.isFile()) throw Failure(kRecordingSource, notRecording + QStringLiteral(": it is not a file"));
    // Where it may, the reader opens the file as a writer would, yet changes
    // nothing in it: then the last one to close the file removes the log and
    // its index, which a read-only connection would leave beside it.
    const bool writable = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    db_ = std::make_unique<SqliteConnection>(
        path, writable ? SqliteConnection::Mode::Existing : SqliteConnection::Mode::ReadOnly);
    db_->setBusyTimeout(kReadWaitMs);
    db_->exec("PRAGMA query_only = 1", QStringLiteral("Cannot read %1").arg(path));
    if (recording::examine(*db_) == recording::FileKind::Empty)
        throw Failure(kRecordingSource, notRecording + QStringLiteral(": it holds nothing"));
    const QString damaged = QStringLiteral("%1 is damaged").arg(path);
    const auto prepare = [&](const QByteArray& sql) {
        return std::make_unique<SqliteStatement>(*db_, sql.constData(), damaged);
    };
    byIndex_ = prepare(selectBlocks("WHERE id = ?1"));
    count_ = prepare("SELECT max(id) FROM block");
    // Each in a query of its own, so that each takes one step of the time index.
    span_ = prepare("SELECT (SELECT min(time_ms) FROM block), (SELECT max(time_ms) FROM block)");
    atOrAfter_ = prepare("SELECT id, time_ms FROM block WHERE time_ms >= ?1 ORDER BY time_ms, id LIMIT 1");
    atOrBefore_ =
        prepare("SELECT id, time_ms FROM block WHERE time_ms <= ?1 ORDER BY time_ms DESC, id DESC LIMIT 1");
    range_ = prepare(selectBlocks("WHERE time_ms BETWEEN ?1 AND ?2 ORDER BY time_ms, id"));
}

Recording::~Recording() = default;

QString Recording::cannotRead() const {
    return QStringLiteral("Cannot read %1").arg(path_);
}

RecordingInfo Recording::info() {
    return recording::readInfo(*db_);
}

qint64 Recording::blockCount() {
    // Blocks are numbered from 0 as they arrive and never removed.
    qint64 count = 0;
    if (count_->step(cannotRead()) && !count_->isNull(0)) count = count_->int64(0) + 1;
    count_->reset();
    return count;
}

RecordedBlock Recording::blockAt(qint64 index) {
    byIndex_->bind(1, index);
    if (!byIndex_->step(cannotRead()))
        throw Failure(kRecordingSource, QStringLiteral("%1 holds no block %2").arg(path_).arg(index));
    RecordedBlock block = blockOf(*byIndex_);
    byIndex_->reset();
    return block;
}

std::optional<Recording::TimeSpan> Recording::timeSpan() {
    std::optional<TimeSpan> span;
    if (span_->step(cannotRead()) && !span_->isNull(0)) span = TimeSpan{span_->int64(0), span_->int64(1)};
    span_->reset();
    return span;
}

std::optional<qint64> Recording::indexNearest(qint64 timeMs) {
    struct Hit {
        qint64 index;
        qint64 timeMs;
    };
    const auto first = [&](SqliteStatement& query) {
        query.bind(1, timeMs);
        std::optional<Hit> hit;
        if (query.step(cannotRead())) hit = Hit{query.int64(0), query.int64(1)};
        query.reset();
        return hit;
    };
    const std::optional<Hit> after = first(*atOrAfter_);
    const std::optional<Hit> before = first(*atOrBefore_);
    if (!before) return after ? std::optional(after->index) : std::nullopt;
    if (!after) return before->index;
    // Both distances fit an unsigned difference, whatever the times are.
    const quint64 late = quint64(after->timeMs) - quint64(timeMs);
    const quint64 early = quint64(timeMs) - quint64(before->timeMs);
    if (late == 0 || late < early) return after->index;
    return before->index;
}

void Recording::forEachInTimeRange(qint64 fromMs, qint64 toMs,
                                   const std::function<void(const RecordedBlock&)>& use) {
    range_->bind(1, fromMs);
    range_->bind(2, toMs);
    try {
        while (range_->step(cannotRead())) use(blockOf(*range_));
    } catch (...) {
        range_->reset();
        throw;
    }
}

RecordedBlock Recording::blockOf(const SqliteStatement& row) const {
    RecordedBlock b;
    b.index = row.int64(0);
    b.timeMs = row.int64(1);
    b.channel = int(row.int64(2));
    b.raw = row.blob(3);
    b.scales.voltsDiv = {row.text(4), row.text(5)};
    b.scales.position = {row.real(6), row.real(7)};
    b.scales.timeDiv = row.text(8);
    b.scales.timePosition = row.real(9);
    return b;
}

}  // namespace vq
