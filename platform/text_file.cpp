#include "platform/text_file.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace vq::textfile {
namespace {

const QString kSource = QStringLiteral("TextFile");

// Refuses what is not a regular file before it is opened: opening a FIFO
// waits for a writer, beyond the reach of any signal.
void requireRegularFile(const QString& path, const char* verb) {
    const QFileInfo info(path);
    if (!info.exists())
        throw Failure(
            kSource,
            QStringLiteral("Cannot %1 %2: No such file or directory").arg(QLatin1String(verb), path));
    if (!info.isFile())
        throw Failure(
            kSource, QStringLiteral("Cannot %1 %2: it is not a regular file").arg(QLatin1String(verb), path));
}

bool fitsLatin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

}  // namespace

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

QByteArray readBytes(const QString& path) {
    requireRegularFile(path, "read");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(kSource, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

Content readContent(const QString& path) {
    return decode(readBytes(path));
}

QString read(const QString& path) {
    return readContent(path).text;
}

void write(const QString& path, const QString& text, Encoding encoding) {
    writeBytes(path, encoding == Encoding::Latin1 && fitsLatin1(text) ? text.toLatin1() : text.toUtf8());
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(kSource, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // A failed flush (full disk, size limit) must cancel the save: Qt would
    // otherwise still rename the cut-off temporary file over the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Failure(kSource, QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit())
        throw Failure(kSource, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void append(const QString& path, const QString& text) {
    const QFileInfo info(path);
    const bool existed = info.exists();
    if (existed && !info.isFile())
        throw Failure(kSource, QStringLiteral("Cannot append to %1: it is not a regular file").arg(path));
    QFile file(path);
    // Unbuffered: nothing is left pending that a close could try to write again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw Failure(kSource, QStringLiteral("Cannot append to %1: %2").arg(path, file.errorString()));
    const qint64 before = file.size();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        // A cut-off entry would run into the next one, and an empty file made
        // by this call would only hide that nothing could be kept.
        file.resize(before);
        if (!existed) file.remove();
        throw Failure(kSource, QStringLiteral("Cannot append to %1: %2").arg(path, reason));
    }
}

namespace {

// One of `names`, a dot and six ASCII letters or digits: the atomic writer's temporary.
bool isTemporaryOf(const QString& entry, const QStringList& names) {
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

QStringList removeStaleTemporaries(const QString& folder, const QStringList& names) {
    // The folder is read once for all of them.
    if (names.isEmpty()) return {};
    QStringList removed;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (!isTemporaryOf(entry, names)) continue;
        const QString path = dir.filePath(entry);
        if (QFile::remove(path)) removed << path;
    }
    return removed;
}

}  // namespace vq::textfile
