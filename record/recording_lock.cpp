#include "record/recording_lock.h"

#include "record/sqlite_db.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vq {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    const QByteArray pid = QByteArray(text, n > 0 ? int(n) : 0).trimmed();
    return pid.isEmpty() ? QString() : QStringLiteral(" (process %1)").arg(QString::fromLatin1(pid));
}

}  // namespace

QString RecordingLock::lockPath(const QString& recordingPath) {
    // Beside the file itself, so that two names of one file share one lock.
    const QFileInfo file(recordingPath);
    QString real = file.canonicalFilePath();
    if (real.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        real = folder.isEmpty() ? recordingPath : folder + '/' + file.fileName();
    }
    return real + QStringLiteral("-lock");
}

RecordingLock::RecordingLock(const QString& recordingPath) : path_(lockPath(recordingPath)) {
    const QByteArray name = QFile::encodeName(path_);
    const auto cannot = [&](int error) {
        return Failure(kRecordingSource,
                       QStringLiteral("Cannot record to %1: %2").arg(recordingPath, systemReason(error)));
    };
    // A recorder that ends removes the file it locked; one that starts
    // meanwhile may lock that removed file, and then tries again.
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) throw cannot(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const QString holder = error == EWOULDBLOCK ? holderOf(fd) : QString();
            ::close(fd);
            if (error != EWOULDBLOCK) throw cannot(error);
            throw Failure(kRecordingSource,
                          QStringLiteral("%1 is being recorded by another program%2: stop that "
                                         "recording or choose another file")
                              .arg(recordingPath, holder));
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0 && sameFile(locked, named)) {
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    const bool noted =
        ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.constData(), std::size_t(pid.size()), 0) == pid.size();
    Q_UNUSED(noted)  // the lock holds without the note of who holds it
}

RecordingLock::~RecordingLock() {
    // Removed while still locked, so that no recorder can lock it in between.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

}  // namespace vq
