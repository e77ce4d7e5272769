/*
 * Saves and loads pictures by format code, sending PCX to its own codec and the rest to Qt's image
 * plugins. save encodes the whole picture in memory before it hands the bytes to textfile. load
 * reads the file once and tries the asked format, then whatever Qt recognises, then PCX, and
 * throws only when all of these fail.
 */
#include "platform/picture_file.h"

#include "platform/failure.h"
#include "platform/pcx_codec.h"
#include "platform/text_file.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace vq::picture {
namespace {

const QString kSource = QStringLiteral("Picture");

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

// For messages: 10 gives "10 (png)", an unknown code just its number. The names must stay in the
// order of the codes from kWmf on, as the code less kWmf is the index.
QString describe(int code) {
    static const char* const names[] = {"wmf", "bmp", "gif", "Ico", "cur", "pcx", "tif", "png", "jpg"};
    return code >= kWmf && code <= kJpg
               ? QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(names[code - kWmf]))
               : QString::number(code);
}

bool toolkitCan(const QList<QByteArray>& formats, int code) {
    const char* format = toolkitFormat(code);
    return format && formats.contains(QByteArray(format));
}

}  // namespace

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
    // If encoding fails, the function throws before the file at path is touched.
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
    textfile::writeBytes(path, bytes);
}

QImage load(const QString& path, int code) {
    if (!canLoad(code))
        throw Failure(kSource, QStringLiteral("Pictures of format %1 cannot be loaded").arg(describe(code)));
    const QByteArray bytes = textfile::readBytes(path);
    QString why;
    if (code == kPcx) {
        try {
            return pcx::decode(bytes);
        } catch (const Failure& failure) {
            // The reason is kept rather than thrown, so that the other formats still get their
            // turn; it ends up in the final message.
            why = QStringLiteral(": ") + failure.description();
        }
    } else if (QImage image = QImage::fromData(bytes, toolkitFormat(code)); !image.isNull()) {
        return image;
    }
    // The name's format is not what the file holds: read what it is.
    if (QImage image = QImage::fromData(bytes); !image.isNull()) return image;
    // If PCX was the asked format it has already failed above. A failure here is dropped, since
    // the message is about the format the caller asked for.
    if (code != kPcx) {
        try {
            return pcx::decode(bytes);
        } catch (const Failure&) {
        }
    }
    throw Failure(kSource, QStringLiteral("%1 is no picture of format %2%3").arg(path, describe(code), why));
}

}  // namespace vq::picture
