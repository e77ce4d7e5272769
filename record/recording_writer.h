#pragma once

#include "platform/failure.h"
#include "record/recorded_block.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vq {

class Recorder;

// A recorder whose commits run on a thread of its own: each commit waits for
// the disk (a sync per block), which on a slow or busy disk takes
// milliseconds to seconds, and the thread that hands the blocks on must not
// wait with it. Blocks are committed in the order they were handed on; the
// first failure stops the recording and is said once with `stopped`, on the
// thread the writer belongs to.
class RecordingWriter : public QObject {
    Q_OBJECT
public:
    // At most this many blocks wait for the disk; past them the disk has
    // fallen so far behind that the recording stops (a megabyte or so, an
    // hour and more of blocks at the acquisition tick).
    static constexpr std::size_t kMaxWaiting = 4096;

    explicit RecordingWriter(std::unique_ptr<Recorder> recorder, QObject* parent = nullptr);
    // Finishes the recording as finish() does.
    ~RecordingWriter() override;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Hands one block on for its commit; never waits for the disk. Does
    // nothing once the recording has stopped or finished.
    void append(RecordedBlock block);
    // Commits what waits, writes the end time and closes the file whole.
    // Returns the failure that stopped the recording, when `stopped` has
    // not said it yet, or the one finishing met. Afterwards a call does nothing.
    std::optional<Failure> finish(qint64 endTimeMs);

    // Until the recording stops or is finished.
    bool recording() const { return !stopped_.load() && !finished_; }
    const QString& path() const { return path_; }
    // Blocks committed to the file so far.
    qint64 blockCount() const { return committed_.load(); }
    // The file's size with its write-ahead log, as the disk holds it now.
    qint64 fileBytes() const;

signals:
    void stopped(const QString& source, const QString& description);

private:
    void commitLoop();
    void stopWith(const Failure& failure);

    std::unique_ptr<Recorder> recorder_;
    QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RecordedBlock> waiting_;
    bool closing_ = false;
    bool overrun_ = false;
    std::optional<Failure> failure_;  // the first one, until it is said or returned
    std::atomic<bool> stopped_{false};
    std::atomic<qint64> committed_{0};
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace vq
