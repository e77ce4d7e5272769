#pragma once

#include "files/waveform_csv.h"
#include "record/recorded_block.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vq {

class Recording;

// A recorded block as an Export Waveform table: its channel in volts at the
// block's own scales, the time from the trigger in seconds.
WaveformSnapshot snapshotOfRecorded(const RecordedBlock& block);

// Writes the block's table to `path`, replacing the file whole; raises vq::Failure.
void exportRecordedBlock(const RecordedBlock& block, const QString& path);

// Blocks' tables joined into one CSV as a range export writes it: each
// block's table as exportRecordedBlock writes it, one empty line between two.
// Every block's text goes to `write` as soon as it is added.
class RangeCsv {
public:
    explicit RangeCsv(std::function<void(const QByteArray&)> write) : write_(std::move(write)) {}
    // Raises vq::Failure when the block's scales are not known; nothing is written then.
    void add(const RecordedBlock& block) { append(table(block)); }
    // The block's table; raises vq::Failure when its scales are not known.
    static QString table(const RecordedBlock& block);
    // A table made by table(), after the blocks added before.
    void append(QString table);
    qint64 count() const { return count_; }

private:
    std::function<void(const QByteArray&)> write_;
    qint64 count_ = 0;
};

// Hands the range's CSV (see exportTimeRange) to `write` block by block;
// returns how many blocks it holds. Raises vq::Failure as exportTimeRange does.
qint64 writeTimeRange(Recording& recording, qint64 fromMs, qint64 toMs,
                      const std::function<void(const QByteArray&)>& write);

// Writes the blocks that arrived from `fromMs` to `toMs` (UTC, both included),
// in the order of their times, to `path` as one file: each block's table as
// exportRecordedBlock writes it, one empty line between two. The file is
// replaced whole only once every block is in. Returns how many blocks it
// holds; raises vq::Failure when none arrived then, a block's scales are not
// known, or the file cannot be written.
qint64 exportTimeRange(Recording& recording, qint64 fromMs, qint64 toMs, const QString& path);

}  // namespace vq
