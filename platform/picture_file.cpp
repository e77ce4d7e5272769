#include "platform/picture_file.h"

#include "platform/failure.h"
#include "platform/pcx_codec.h"
#include "platform/whole_file.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace vq::picture {
namespace {

const QString kSource = QStringLiteral("Picture");

// Some tens of megabytes hold any picture of kMaxPixels in any of the formats.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// Every reader the toolkit has refuses to allocate a picture of more than
// kMaxPixels (4 bytes each): a small file may name an enormous size.
void limitToolkitReaders() {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(int(pcx::kMaxPixels * 4 / (1024 * 1024)));
        return true;
    }();
    (void)limited;
}

// The picture the toolkit reads from the bytes, of the format or of any it
// recognises when `format` is null; a null image when it cannot. A size in
// the header beyond kMaxPixels is refused before anything is decoded.
QImage toolkitDecode(const QByteArray& bytes, const char* format, const QString& path) {
    limitToolkitReaders();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > pcx::kMaxPixels)
        throw Failure(kSource, QStringLiteral("%1 is a %2 x %3 picture, more than %4 pixels")
                                   .arg(path)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(pcx::kMaxPixels));
    return reader.read();
}

// The toolkit's name of each format it handles; PCX has a codec of its own.
const char* toolkitFormat(int code) {
    // Codes that end in the default, such as kWmf and kIco, have no toolkit name, so canSave and
    // canLoad refuse them.
    switch (code) {
        case kBmp:
            return "bmp";
        case kGif:
            return "gif";
        case kTif:
            return "tiff";
        case kPng:
            return "png";
        case kJpg:
            return "jpeg";
        default:
            return nullptr;
    }
}

QString describe(int code) {
    return code >= kWmf && code <= kJpg ? QStringLiteral("%1 (%2)").arg(code).arg(extension(code))
                                        : QString::number(code);
}

bool toolkitCan(const QList<QByteArray>& formats, int code) {
    const char* format = toolkitFormat(code);
    return format && formats.contains(QByteArray(format));
}

}  // namespace

QString extension(int code) {
    static const char* const names[] = {"wmf", "bmp", "gif", "Ico", "cur", "pcx", "tif", "png", "jpg"};
    return code >= kWmf && code <= kJpg ? QString::fromLatin1(names[code - kWmf]) : QString();
}

bool canSave(int code) {
    if (code == kPcx) return true;
    // GIF is read only, as the toolkit has it.
    return code != kGif && toolkitCan(QImageWriter::supportedImageFormats(), code);
}

bool canLoad(int code) {
    return code == kPcx || toolkitCan(QImageReader::supportedImageFormats(), code);
}

void save(const QImage& image, const QString& path, int code) {
    if (!canSave(code))
        throw Failure(kSource, QStringLiteral("Pictures of format %1 cannot be saved").arg(describe(code)));
    if (image.isNull()) throw Failure(kSource, QStringLiteral("There is no picture to save to %1").arg(path));
    QByteArray bytes;
    if (code == kPcx) {
        bytes = pcx::encode(image);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, toolkitFormat(code));
        if (!writer.write(image))
            throw Failure(kSource, QStringLiteral("Cannot save %1: %2").arg(path, writer.errorString()));
    }
    wholefile::writeBytes(path, bytes, Links::Follow);
}

QImage load(const QString& path, int code) {
    if (!canLoad(code))
        throw Failure(kSource, QStringLiteral("Pictures of format %1 cannot be loaded").arg(describe(code)));
    const QByteArray bytes = wholefile::readBytes(path, kMaxPictureBytes);
    QString why;
    if (code == kPcx) {
        try {
            return pcx::decode(bytes);
        } catch (const Failure& failure) {
            why = QStringLiteral(": ") + failure.description();
        }
    } else if (QImage image = toolkitDecode(bytes, toolkitFormat(code), path); !image.isNull()) {
        return image;
    }
    // The name's format is not what the file holds: read what it is.
    if (QImage image = toolkitDecode(bytes, nullptr, path); !image.isNull()) return image;
    if (code != kPcx) {
        try {
            return pcx::decode(bytes);
        } catch (const Failure&) {
        }
    }
    throw Failure(kSource, QStringLiteral("%1 is no picture of format %2%3").arg(path, describe(code), why));
}

}  // namespace vq::picture
