#pragma once

#include "files/waveform_csv.h"
#include "record/recorded_block.h"

#include <QString>

namespace vq {

class Recording;

// A recorded block as an Export Waveform table: its channel in volts at the
// block's own scales, the time from the trigger in seconds.
WaveformSnapshot snapshotOfRecorded(const RecordedBlock& block);

// Writes the block's table to `path`, replacing the file whole; raises vq::Failure.
void exportRecordedBlock(const RecordedBlock& block, const QString& path);

// Writes the blocks that arrived from `fromMs` to `toMs` (UTC, both included),
// in the order of their times, to `path` as one file: each block's table as
// exportRecordedBlock writes it, one empty line between two. The file is
// replaced whole only once every block is in. Returns how many blocks it
// holds; raises vq::Failure when none arrived then, a block's scales are not
// known, or the file cannot be written.
qint64 exportTimeRange(Recording& recording, qint64 fromMs, qint64 toMs, const QString& path);

}  // namespace vq
