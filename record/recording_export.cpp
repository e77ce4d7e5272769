/*
 * Turns recorded blocks into CSV, one block to a file or all blocks of a time range to one. Each
 * block first becomes a snapshot of a single channel, from which waveformCsv makes a table. For a
 * range, exportTimeRange opens the target, writeTimeRange walks the recording and RangeCsv passes
 * each table on at once.
 */
#include "record/recording_export.h"

#include "platform/atomic_file.h"
#include "platform/failure.h"
#include "platform/whole_file.h"
#include "record/recording.h"
#include "record/recording_schema.h"
#include "record/sqlite_db.h"

namespace vq {
WaveformSnapshot snapshotOfRecorded(const RecordedBlock& block) {
    WaveformSnapshot s;
    // Channel 2 takes the second label; any other number takes the first, so the index stays
    // inside the array.
    s.channels.push_back({block.channel, block.raw, block.scales.voltsDiv[block.channel == 2 ? 1 : 0]});
    s.timeDiv = block.scales.timeDiv;
    s.timePosition = block.scales.timePosition;
    return s;
}

void exportRecordedBlock(const RecordedBlock& block, const QString& path) {
    wholefile::write(path, waveformCsv(snapshotOfRecorded(block)), Links::Follow);
}

QString RangeCsv::table(const RecordedBlock& block) {
    return waveformCsv(snapshotOfRecorded(block));
}

void RangeCsv::append(QString table) {
    // The separator goes before a table, not after it: three tables get two, and the output does
    // not end with one.
    if (count_ > 0) table.prepend(QStringLiteral("\r\n"));
    write_(table.toUtf8());
    ++count_;
}

qint64 writeTimeRange(Recording& recording, qint64 fromMs, qint64 toMs,
                      const std::function<void(const QByteArray&)>& write) {
    // Block by block, so that a range of hours never sits in memory whole.
    RangeCsv csv(write);
    recording.forEachInTimeRange(fromMs, toMs, [&](const RecordedBlock& block) {
        QString table;
        // Only the making of the table is wrapped, so a failure to write, thrown from append(), is
        // not reported as this block's.
        try {
            table = RangeCsv::table(block);
        } catch (const Failure& f) {
            throw Failure(kRecordingSource,
                          QStringLiteral("Block %1 of %2 (%3) cannot be exported: %4")
                              .arg(block.index)
                              .arg(recording.path(), recording::isoTime(block.timeMs), f.description()));
        }
        csv.append(std::move(table));
    });
    if (csv.count() == 0)
        throw Failure(kRecordingSource,
                      QStringLiteral("%1 holds no block from %2 to %3")
                          .arg(recording.path(), recording::isoTime(fromMs), recording::isoTime(toMs)));
    return csv.count();
}

qint64 exportTimeRange(Recording& recording, qint64 fromMs, qint64 toMs, const QString& path) {
    // Written whole and renamed into place by the program's one atomic writer.
    AtomicFile file(path, Links::Follow);
    const qint64 written =
        writeTimeRange(recording, fromMs, toMs, [&file](const QByteArray& bytes) { file.write(bytes); });
    // Reached only when the whole walk succeeded: a failed block or an empty range throws above.
    file.commit();
    return written;
}

}  // namespace vq
