#include "platform/text_file.h"

#include "platform/failure.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace vq::textfile {
namespace {

const QString kSource = QStringLiteral("TextFile");

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes);
}

}  // namespace

QString read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(kSource, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return decode(file.readAll());
}

void write(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(kSource, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Failure(kSource, QStringLiteral("Cannot append to %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Failure(kSource, QStringLiteral("Cannot append to %1: %2").arg(path, file.errorString()));
}

}  // namespace vq::textfile
