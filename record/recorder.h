#pragma once

#include "platform/failure.h"
#include "record/recorded_block.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace vq {

class RecordingLock;
class SqliteConnection;
class SqliteStatement;

// Writes a recording: each block is committed to the file as it arrives, so
// that a crash or `kill -9` loses at most the block being written and a
// power cut never leaves a file SQLite cannot read. While it records it holds
// the recording's lock (RecordingLock), which a second recorder meets and is
// refused by; any number of readers read meanwhile.
class Recorder {
public:
    // Starts recording into `path`: a new file, or one that replaces a
    // recording no program is writing (the user chose to overwrite it).
    // Raises vq::Failure with a message for the user when the file is being
    // recorded by another program, is not a recording (which it would
    // destroy), is of a newer format, or cannot be created.
    Recorder(const QString& path, const RecordingInfo& info);
    // Finishes the recording; finish() first to learn whether that worked.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Commits one block (its index is the store's). The first failure (a full
    // disk, a folder or file gone, a device unplugged) stops the recording and
    // is returned, once, for the caller to log; the blocks committed before it
    // stay readable. Once stopped, a call does nothing. A block of neither
    // channel is not recorded.
    std::optional<Failure> append(const RecordedBlock& block);
    // Writes the end time and closes the file whole; afterwards a call does nothing.
    std::optional<Failure> finish(qint64 endTimeMs);

    bool recording() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    qint64 blockCount() const { return count_; }
    // The file's size with its write-ahead log, as the disk holds it now.
    qint64 fileBytes() const;

private:
    void create(const RecordingInfo& info);
    Failure stop(const QString& reason);
    void close();

    QString path_;
    qint64 count_ = 0;
    std::unique_ptr<RecordingLock> lock_;
    std::unique_ptr<SqliteConnection> db_;
    std::unique_ptr<SqliteStatement> insert_;
    // A scale label last turned into a number, and the number (none for "Null").
    struct ParsedLabel {
        bool parsed = false;
        QString label;
        std::optional<double> value;
        std::optional<double> of(const QString& text, double (*parse)(const QString&));
    };
    std::array<ParsedLabel, 2> voltsPerDiv_;  // per channel, whose labels alternate
    ParsedLabel secondsPerDiv_;
};

}  // namespace vq
