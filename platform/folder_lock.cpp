#include "platform/folder_lock.h"

#include <QDir>
#include <QLockFile>

namespace vq {

FolderLock::FolderLock(const QString& folder)
    : path_(QDir(folder).filePath(QStringLiteral("vq410.lock"))), lock_(std::make_unique<QLockFile>(path_)) {
    // Only a lock whose process has ended is stale, however long the other program runs.
    lock_->setStaleLockTime(0);
}

FolderLock::~FolderLock() = default;

bool FolderLock::tryClaim() {
    if (held_) return true;
    held_ = lock_->tryLock(0);
    holder_ = 0;
    if (!held_ && lock_->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock_->getLockInfo(&pid, &host, &application)) holder_ = pid;
        // Held, but its holder cannot be read (being written this moment): another program all the same.
        if (holder_ <= 0) holder_ = -1;
    }
    return held_;
}

void FolderLock::release() {
    if (held_) lock_->unlock();
    held_ = false;
}

}  // namespace vq
