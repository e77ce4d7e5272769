#include "record/recording_writer.h"

#include "record/recorder.h"
#include "record/sqlite_db.h"

#include <QDateTime>

#include <pthread.h>

namespace vq {

RecordingWriter::RecordingWriter(std::unique_ptr<Recorder> recorder, QObject* parent)
    : QObject(parent), recorder_(std::move(recorder)), path_(recorder_->path()) {
    // The connection moves to the commit thread with the recorder; SQLite
    // allows that as long as one thread at a time uses it.
    thread_ = std::thread([this] {
        // Named for top and the benchmarks, which tell its share of the CPU.
        pthread_setname_np(pthread_self(), "vq410-record");
        commitLoop();
    });
}

RecordingWriter::~RecordingWriter() {
    finish(QDateTime::currentMSecsSinceEpoch());
}

void RecordingWriter::append(RecordedBlock block) {
    if (finished_ || stopped_.load()) return;
    {
        const std::lock_guard lock(mutex_);
        if (overrun_) return;
        if (waiting_.size() >= kMaxWaiting)
            overrun_ = true;
        else
            waiting_.push_back(std::move(block));
    }
    wake_.notify_one();
}

void RecordingWriter::commitLoop() {
    for (;;) {
        RecordedBlock block;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || overrun_ || !waiting_.empty(); });
            if (waiting_.empty()) {
                if (overrun_ && !stopped_.load()) {
                    lock.unlock();
                    // Everything handed on before the overrun is in; the file is closed whole.
                    stopWith(Failure(kRecordingSource,
                                     QStringLiteral("Recording to %1 stopped after %2 blocks: the disk did "
                                                    "not keep up with the blocks arriving")
                                         .arg(path_)
                                         .arg(committed_.load())));
                    recorder_->finish(QDateTime::currentMSecsSinceEpoch());
                    continue;
                }
                if (closing_) return;
                // Stopped after an overrun: wait for the end.
                wake_.wait(lock, [this] { return closing_; });
                return;
            }
            block = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (const std::optional<Failure> failure = recorder_->append(block))
            stopWith(*failure);
        else
            committed_.store(recorder_->blockCount());
    }
}

void RecordingWriter::stopWith(const Failure& failure) {
    {
        const std::lock_guard lock(mutex_);
        failure_ = failure;
        waiting_.clear();
        stopped_.store(true);
    }
    // Said on the writer's own thread; dropped with the writer if it goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            std::optional<Failure> said;
            {
                const std::lock_guard lock(mutex_);
                said.swap(failure_);
            }
            if (said) emit stopped(said->source(), said->description());
        },
        Qt::QueuedConnection);
}

std::optional<Failure> RecordingWriter::finish(qint64 endTimeMs) {
    if (finished_) return std::nullopt;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    finished_ = true;
    std::optional<Failure> result;
    {
        const std::lock_guard lock(mutex_);
        result.swap(failure_);
    }
    if (!result) result = recorder_->finish(endTimeMs);
    return result;
}

qint64 RecordingWriter::fileBytes() const {
    return recorder_->fileBytes();
}

}  // namespace vq
