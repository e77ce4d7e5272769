#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace vq {

// Claims a program folder for one running program, so that two programs on
// one folder do not both save its setup: the file "vq410.lock" in the folder
// holds the claiming process's id under an advisory lock. A lock left by a
// process that has ended is taken over.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries to claim the folder (again); returns whether this program holds it.
    bool tryClaim();
    bool held() const { return held_; }
    // Whether another running program holds the folder, as the last claim found.
    bool heldByAnother() const { return holder_ != 0; }
    // The process id of that program; -1 when the lock file does not say.
    qint64 holder() const { return holder_; }
    // Gives the folder up (at the end of the run), so the next program takes it at once.
    void release();
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    qint64 holder_ = 0;
};

}  // namespace vq
