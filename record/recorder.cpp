#include "record/recorder.h"

#include "files/waveform_csv.h"
#include "record/recording_lock.h"
#include "record/recording_schema.h"
#include "record/sqlite_db.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace vq {
namespace {

// How long the recorder waits for what readers hold for a moment, such as
// the log's index while one rebuilds it.
constexpr int kLockWaitMs = 2000;

QString blocks(qint64 count) {
    return count == 1 ? QStringLiteral("1 block") : QStringLiteral("%1 blocks").arg(count);
}

}  // namespace

std::optional<double> Recorder::ParsedLabel::of(const QString& text, double (*parse)(const QString&)) {
    if (parsed && text == label) return value;
    parsed = true;
    label = text;
    try {
        value = parse(text);
    } catch (const Failure&) {
        value.reset();
    }
    return value;
}

Recorder::Recorder(const QString& path, const RecordingInfo& info) : path_(path) {
    const QFileInfo file(path);
    const bool existed = file.exists();
    if (existed && !file.isFile())
        throw Failure(kRecordingSource, QStringLiteral("Cannot record to %1: it is not a file").arg(path));
    lock_ = std::make_unique<RecordingLock>(path);
    try {
        db_ = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::ReadWrite);
        create(info);
    } catch (const Failure&) {
        close();
        // A file this call made holds no recording; it goes with its companions.
        if (!existed)
            for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
        throw;
    }
}

Recorder::~Recorder() {
    finish(QDateTime::currentMSecsSinceEpoch());
}

void Recorder::create(const RecordingInfo& info) {
    const QString cannot = QStringLiteral("Cannot record to %1").arg(path_);
    db_->setBusyTimeout(kLockWaitMs);
    // A file that is not a recording is refused before anything is written to it.
    const recording::FileKind kind = recording::examine(*db_);
    if (kind == recording::FileKind::Empty)
        db_->exec(QByteArray("PRAGMA page_size = " + QByteArray::number(recording::kPageSize)).constData(),
                  cannot);
    {
        // Readers read a write-ahead log while the recorder appends to it.
        SqliteStatement journal(*db_, "PRAGMA journal_mode = WAL", cannot);
        const bool wal = journal.step(cannot) && journal.text(0) == QLatin1String("wal");
        journal.reset();
        if (!wal)
            throw Failure(kRecordingSource,
                          cannot + QStringLiteral(": its file system cannot share a file that grows"));
    }
    // FULL: every commit reaches the disk before the next block, so a power
    // cut loses at most the block being written. NORMAL would keep the file
    // sound too, but could lose everything since the last checkpoint.
    db_->exec("PRAGMA synchronous = FULL", cannot);
    // A recording that no recorder holds (one closed whole, or cut off) is replaced.
    db_->exec("BEGIN IMMEDIATE", cannot);
    if (kind != recording::FileKind::Empty)
        db_->exec("DROP TABLE IF EXISTS block; DROP TABLE IF EXISTS metadata", cannot);
    db_->exec(recording::kCreateSchema, cannot);
    db_->exec(QByteArray("PRAGMA application_id = " + QByteArray::number(recording::kApplicationId) +
                         "; PRAGMA user_version = " + QByteArray::number(recording::kSchemaVersion))
                  .constData(),
              cannot);
    recording::writeInfo(*db_, info);
    db_->exec("COMMIT", cannot);
    // A short log, copied into the file every few dozen blocks: the log's
    // file soon stops growing and each block's commit overwrites what it
    // holds, which syncs for less than one that extends the file.
    db_->exec(
        QByteArray("PRAGMA wal_autocheckpoint = " + QByteArray::number(recording::kLogPages)).constData(),
        cannot);
    insert_ = std::make_unique<SqliteStatement>(*db_, recording::kInsertBlock, cannot);
}

std::optional<Failure> Recorder::append(const RecordedBlock& block) {
    if (!db_ || (block.channel != 1 && block.channel != 2)) return std::nullopt;
    const RecordedScales& s = block.scales;
    // Bound without a copy: they must live until the insert has stepped.
    const QByteArray volts1 = s.voltsDiv[0].toUtf8();
    const QByteArray volts2 = s.voltsDiv[1].toUtf8();
    const QByteArray timeDiv = s.timeDiv.toUtf8();
    insert_->bind(1, count_);
    insert_->bind(2, block.timeMs);
    insert_->bind(3, qint64(block.channel));
    insert_->bindText(4, volts1);
    insert_->bindText(5, volts2);
    insert_->bindText(6, timeDiv);
    insert_->bind(7, s.position[0]);
    insert_->bind(8, s.position[1]);
    insert_->bind(9, s.timePosition);
    const auto ch = std::size_t(block.channel - 1);
    const std::optional<double> volts = voltsPerDiv_[ch].of(s.voltsDiv[ch], voltsPerDivision);
    const std::optional<double> seconds = secondsPerDiv_.of(s.timeDiv, secondsPerDivision);
    volts ? insert_->bind(10, *volts) : insert_->bindNull(10);
    seconds ? insert_->bind(11, *seconds) : insert_->bindNull(11);
    insert_->bindBlob(12, block.raw);

    // The insert alone is the block's transaction: one commit, no more.
    const int rc = insert_->stepResult();
    if (rc != SQLITE_DONE) return stop(db_->reason(rc));
    ++count_;
    // A folder removed under the recorder takes the file with it, yet writes
    // still succeed; only the file's name tells.
    if (db_->fileMoved()) {
        db_->foldLog();
        return stop(QStringLiteral("the file was moved or deleted while it was being recorded"));
    }
    return std::nullopt;
}

std::optional<Failure> Recorder::finish(qint64 endTimeMs) {
    if (!db_) return std::nullopt;
    const QString notWritten = QStringLiteral("its end could not be written");
    try {
        db_->exec("BEGIN IMMEDIATE", notWritten);
        recording::writeEnd(*db_, endTimeMs);
        db_->exec("COMMIT", notWritten);
    } catch (const Failure& f) {
        return stop(f.description());
    }
    close();
    return std::nullopt;
}

qint64 Recorder::fileBytes() const {
    return QFileInfo(path_).size() + QFileInfo(path_ + QStringLiteral("-wal")).size();
}

Failure Recorder::stop(const QString& reason) {
    close();
    return Failure(kRecordingSource,
                   QStringLiteral("Recording to %1 stopped after %2: %3").arg(path_, blocks(count_), reason));
}

void Recorder::close() {
    insert_.reset();
    // Rolls back what is open; the last connection to the file also moves the
    // log into the file itself and removes it.
    db_.reset();
    lock_.reset();
}

}  // namespace vq
