#include "platform/whole_file.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace vq::wholefile {
namespace {

const QString kSource = QStringLiteral("TextFile");
constexpr qint64 kChunk = 64 * 1024;
// A log another program appends to may grow while it is read; a file that
// goes on for longer than this past its reported size never ends.
constexpr qint64 kGrowthAllowance = 1024 * 1024;
// How long an append waits for another program's append to end.
constexpr int kLockTries = 200;
constexpr std::chrono::microseconds kLockPause{500};

bool fitsLatin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

[[noreturn]] void refuse(const char* verb, const QString& path, const QString& why,
                         int number = Failure::kGeneric) {
    throw Failure(kSource, QStringLiteral("Cannot %1 %2: %3").arg(QLatin1String(verb), path, why), number);
}

// Owns a descriptor for the life of one read or append.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Refuses what is not a regular file before it is opened, and again once it
// is open (it may have been replaced in between): opening a FIFO waits for a
// writer, and a device may do anything. Opened non-blocking, so neither can hang.
int openRegular(const QString& path, struct stat& st) {
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) refuse("read", path, qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) refuse("read", path, QStringLiteral("it is not a regular file"));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) refuse("read", path, qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse("read", path, QStringLiteral("it is not a regular file"));
    }
    return fd;
}

// Reads until the end of the file or until more than `limit` bytes came, in
// chunks of a fixed size (some /proc files refuse reads of odd sizes).
QByteArray readUpTo(int fd, qint64 limit, qint64 expected, const QString& path) {
    QByteArray bytes;
    bytes.reserve(std::min(std::max(expected, qint64(0)), limit) + 1);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, chunk.data(), size_t(kChunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            refuse("read", path, qt_error_string(errno));
        }
        if (n == 0) break;
        bytes.append(chunk.constData(), std::min<qint64>(n, limit + 1 - bytes.size()));
    }
    return bytes;
}

}  // namespace

QString sizeText(qint64 bytes) {
    constexpr qint64 kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    if (bytes >= kKiB && bytes % kKiB == 0) return QStringLiteral("%1 KiB").arg(bytes / kKiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

Content decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return {QString::fromUtf8(bytes.mid(3)), Encoding::Utf8};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);  // the mark tells the byte order
        return {utf16.decode(bytes), Encoding::Utf8};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return {text, Encoding::Utf8};
    return {QString::fromLatin1(bytes), Encoding::Latin1};
}

QByteArray readBytes(const QString& path, qint64 maxBytes) {
    struct stat st {};
    const Descriptor fd(openRegular(path, st));
    QByteArray bytes = readUpTo(fd.get(), maxBytes, st.st_size, path);
    if (bytes.size() > maxBytes)
        refuse(
            "read", path,
            QStringLiteral("it is longer than %1, the most a file of its kind holds").arg(sizeText(maxBytes)),
            Failure::kTooLarge);
    return bytes;
}

Tail readTail(const QString& path, qint64 maxBytes) {
    struct stat st {};
    const Descriptor fd(openRegular(path, st));
    Tail tail;
    if (st.st_size > maxBytes) {
        tail.skipped = st.st_size - maxBytes;
        if (::lseek(fd.get(), tail.skipped, SEEK_SET) < 0) refuse("read", path, qt_error_string(errno));
    }
    tail.bytes =
        readUpTo(fd.get(), maxBytes + kGrowthAllowance, std::min<qint64>(st.st_size, maxBytes), path);
    if (tail.bytes.size() > maxBytes + kGrowthAllowance)
        refuse("read", path, QStringLiteral("it does not end where its size says"), Failure::kTooLarge);
    if (tail.bytes.size() > maxBytes) {
        const qint64 cut = tail.bytes.size() - maxBytes;
        tail.bytes.remove(0, cut);
        tail.skipped += cut;
    }
    return tail;
}

Content readContent(const QString& path, qint64 maxBytes) {
    return decode(readBytes(path, maxBytes));
}

QString read(const QString& path, qint64 maxBytes) {
    return readContent(path, maxBytes).text;
}

void write(const QString& path, const QString& text, Links links, Encoding encoding) {
    writeBytes(path, encoding == Encoding::Latin1 && fitsLatin1(text) ? text.toLatin1() : text.toUtf8(),
               links);
}

void writeBytes(const QString& path, const QByteArray& bytes, Links links) {
    AtomicFile file(path, links);
    file.write(bytes);
    file.commit();
}

void append(const QString& path, const QString& text) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    const bool existed = ::lstat(name.constData(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode))
        refuse("append to", path,
               QStringLiteral("it is a symbolic link, and the log is not written through one"));
    if (existed && !S_ISREG(st.st_mode))
        refuse("append to", path, QStringLiteral("it is not a regular file"));
    const Descriptor fd(::open(name.constData(),
                               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               0666));
    if (fd.get() < 0) refuse("append to", path, qt_error_string(errno));
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        refuse("append to", path, QStringLiteral("it is not a regular file"));
    // Another program's entry is written whole before this one starts, and a
    // cut-off entry of this one is taken back before the other writes again.
    for (int tries = 0; ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && tries < kLockTries; ++tries)
        std::this_thread::sleep_for(kLockPause);
    const off_t before = ::lseek(fd.get(), 0, SEEK_END);
    const QByteArray bytes = text.toUtf8();
    qint64 written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    if (error == 0) return;
    // A cut-off entry would run into the next one, and an empty file made
    // by this call would only hide that nothing could be kept.
    if (before >= 0 && ::ftruncate(fd.get(), before) == 0 && !existed && before == 0)
        ::unlink(name.constData());
    refuse("append to", path, qt_error_string(error));
}

namespace {

// One of `names`, a dot and six ASCII letters or digits.
bool isEarlierTemporaryOf(const QString& entry, const QStringList& names) {
    constexpr qsizetype kTail = 7;
    const auto isLetterOrDigit = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    };
    for (const QString& name : names) {
        if (entry.size() != name.size() + kTail || !entry.startsWith(name) || entry[name.size()] != u'.')
            continue;
        const QStringView tail = QStringView(entry).sliced(name.size() + 1);
        if (std::all_of(tail.begin(), tail.end(), isLetterOrDigit)) return true;
    }
    return false;
}

}  // namespace

QStringList removeEarlierTemporaries(const QString& folder, const QStringList& names) {
    // The folder is read once for all of them.
    if (names.isEmpty()) return {};
    QStringList removed;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (!isEarlierTemporaryOf(entry, names)) continue;
        const QString path = dir.filePath(entry);
        if (QFile::remove(path)) removed << path;
    }
    return removed;
}

}  // namespace vq::wholefile
