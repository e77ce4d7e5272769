#pragma once

#include <QString>

namespace vq {

// The lock a recorder holds on its recording while it writes: the lock file
// beside it ("run.vqrec-lock", holding the recorder's process id), locked
// with flock(2). A second recorder, in any process, finds it locked and is
// refused; readers never look. The system lets go of it when the process
// ends however it ends, so a recording cut off by a crash is free again.
class RecordingLock {
public:
    // Raises vq::Failure when another recorder holds it or it cannot be made.
    explicit RecordingLock(const QString& recordingPath);
    // Removes the lock file and lets go of it.
    ~RecordingLock();
    RecordingLock(const RecordingLock&) = delete;
    RecordingLock& operator=(const RecordingLock&) = delete;

    static QString lockPath(const QString& recordingPath);

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace vq
