#pragma once

#include "record/recorded_block.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class SqliteConnection;
class SqliteStatement;

// A recording opened for reading: one closed whole, one still being recorded
// (each call sees the blocks committed until then) or one cut off by a crash.
// It changes nothing in the file and holds no read of it between calls, so
// the recorder can fold its log into the file meanwhile.
class Recording {
public:
    // Raises vq::Failure with a message for the user when the file is
    // missing, not a recording, of a newer format, or damaged.
    explicit Recording(const QString& path);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    const QString& path() const { return path_; }

    // The rest raise vq::Failure when the file cannot be read.
    RecordingInfo info();
    qint64 blockCount();
    // Block `index`, 0 for the first; raises vq::Failure when there is none.
    RecordedBlock blockAt(qint64 index);

    // The earliest and the latest time a block arrived (UTC, ms); none while empty.
    struct TimeSpan {
        qint64 firstMs = 0;
        qint64 lastMs = 0;
    };
    std::optional<TimeSpan> timeSpan();
    // The index of the block that arrived nearest to `timeMs` (the earlier of
    // two as near); none while the recording is empty.
    std::optional<qint64> indexNearest(qint64 timeMs);
    // Hands each block that arrived from `fromMs` to `toMs` (both included)
    // to `use`, in the order of their times.
    void forEachInTimeRange(qint64 fromMs, qint64 toMs, const std::function<void(const RecordedBlock&)>& use);

private:
    RecordedBlock blockOf(const SqliteStatement& row) const;
    QString cannotRead() const;

    QString path_;
    std::unique_ptr<SqliteConnection> db_;
    std::unique_ptr<SqliteStatement> byIndex_;
    std::unique_ptr<SqliteStatement> count_;
    std::unique_ptr<SqliteStatement> span_;
    std::unique_ptr<SqliteStatement> atOrAfter_;
    std::unique_ptr<SqliteStatement> atOrBefore_;
    std::unique_ptr<SqliteStatement> range_;
};

}  // namespace vq
