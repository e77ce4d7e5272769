#include "platform/atomic_file.h"

#include "platform/failure.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vq {
namespace {

const QString kSource = QStringLiteral("TextFile");
const QString kPrefix = QStringLiteral(".vq410-save-");
constexpr int kRandomLetters = 6;
// A link to a link to ... is followed this far, as the system does.
constexpr int kMaxLinks = 40;
// The record of the last save's folder is a path, never more.
constexpr qint64 kMaxRecordBytes = 16 * 1024;

QString g_recordPath;
QString g_notedFolder;

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

bool isLetterOrDigit(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

QString randomLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < kRandomLetters; ++i)
        out += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return out;
}

// Where a chain of links ends, whether or not anything is there.
QString followLinks(const QString& path) {
    QString at = QFileInfo(path).absoluteFilePath();
    for (int n = 0; n < kMaxLinks && QFileInfo(at).isSymLink(); ++n) at = QFileInfo(at).symLinkTarget();
    return at;
}

void noteFolder(const QString& folder) {
    if (g_recordPath.isEmpty() || folder == g_notedFolder) return;
    const QString recordFolder = QFileInfo(g_recordPath).absolutePath();
    if (folder == recordFolder) return;
    g_notedFolder = folder;
    // Best effort: a save goes on without its note, which only spares the next start a look.
    try {
        QDir().mkpath(recordFolder);
        wholefile::writeBytes(g_recordPath, folder.toUtf8() + '\n', Links::Replace);
    } catch (const Failure&) {
    }
}

}  // namespace

AtomicFile::AtomicFile(const QString& path, Links links) : path_(path) {
    target_ = links == Links::Follow ? followLinks(path) : QFileInfo(path).absoluteFilePath();
    struct stat existing {};
    const bool exists = ::lstat(nativeName(target_).constData(), &existing) == 0;
    // Replacing a folder, a FIFO or a device would take away what is not the program's to replace.
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        throw Failure(
            kSource,
            QStringLiteral("Cannot write %1: it is not a regular file, and is left as it is").arg(path));
    const QString folder = QFileInfo(target_).absolutePath();
    noteFolder(folder);
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
        temporary_ = folder + QLatin1Char('/') + kPrefix + randomLetters();
        // Created with the mode the user's umask gives a new file, never through a link.
        descriptor_ = ::open(nativeName(temporary_).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && (errno != EEXIST || attempt > 100)) {
            const int error = errno;
            temporary_.clear();
            throw Failure(kSource, QStringLiteral("Cannot write %1: %2").arg(path, qt_error_string(error)));
        }
    }
    // Held while the save runs, so that another program's start never removes it meanwhile.
    ::flock(descriptor_, LOCK_EX | LOCK_NB);
    if (exists && S_ISREG(existing.st_mode)) ::fchmod(descriptor_, existing.st_mode & 07777);
    if (!file_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        // No destructor runs for an object its constructor left: the temporary goes now.
        const QString reason = file_.errorString();
        ::close(descriptor_);
        ::unlink(nativeName(temporary_).constData());
        fail(reason);
    }
}

AtomicFile::~AtomicFile() {
    if (file_.isOpen()) file_.close();
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!temporary_.isEmpty()) ::unlink(nativeName(temporary_).constData());
}

void AtomicFile::fail(const QString& reason) {
    throw Failure(kSource, QStringLiteral("Cannot write %1: %2").arg(path_, reason));
}

void AtomicFile::write(const QByteArray& bytes) {
    if (file_.write(bytes) != bytes.size()) fail(qt_error_string(errno));
}

void AtomicFile::commit() {
    // A failed flush (full disk, size limit) must cancel the save: a cut-off
    // temporary renamed over the old file would lose both. The system's
    // reason is told: the file object knows only that a write failed.
    errno = 0;
    if (!file_.flush()) fail(qt_error_string(errno ? errno : EIO));
    file_.close();
    if (::fsync(descriptor_) != 0) fail(qt_error_string(errno));
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) fail(qt_error_string(errno));
    if (::rename(nativeName(temporary_).constData(), nativeName(target_).constData()) != 0)
        fail(qt_error_string(errno));
    temporary_.clear();
}

bool AtomicFile::isTemporaryName(const QString& name) {
    if (name.size() != kPrefix.size() + kRandomLetters || !name.startsWith(kPrefix)) return false;
    const QStringView tail = QStringView(name).sliced(kPrefix.size());
    return std::all_of(tail.begin(), tail.end(), isLetterOrDigit);
}

QStringList removeStaleTemporaries(const QString& folder) {
    QStringList removed;
    if (folder.isEmpty()) return removed;
    const QDir dir(folder);
    // The names are judged here: a name filter would compile a pattern at every start.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!AtomicFile::isTemporaryName(entry)) continue;
        const QString path = dir.filePath(entry);
        const QByteArray name = nativeName(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A save still running holds its temporary locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(name.constData()) == 0)
            removed << path;
        ::close(fd);
    }
    return removed;
}

void noteSaveFoldersIn(const QString& recordPath) {
    g_recordPath = recordPath;
    g_notedFolder = notedSaveFolder(recordPath);
}

QString notedSaveFolder(const QString& recordPath) {
    if (recordPath.isEmpty() || !QFileInfo(recordPath).isFile()) return {};
    try {
        return wholefile::read(recordPath, kMaxRecordBytes).trimmed();
    } catch (const Failure&) {
        return {};
    }
}

}  // namespace vq
