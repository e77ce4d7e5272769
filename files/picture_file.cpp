/*
 * Maps a picture path to its format code and loads a picture file as an image, both with the help
 * of one table; a path or file that does not fit gives an empty result.
 */
#include "files/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

#include <array>

namespace vq {
namespace {

struct PictureFormat {
    const char* extension;
    int code;
    const char* reader;  // the image reader's format name
};

constexpr std::array<PictureFormat, 6> kBrowserFormats{{{"jpg", picture::kJpg, "jpg"},
                                                        {"bmp", picture::kBmp, "bmp"},
                                                        {"pcx", picture::kPcx, "pcx"},
                                                        {"tif", picture::kTif, "tiff"},
                                                        {"png", picture::kPng, "png"},
                                                        {"gif", picture::kGif, "gif"}}};

}  // namespace

std::optional<int> browserPictureCode(const QString& path) {
    // Three characters are taken without looking for a dot, so "shot.tiff" yields "iff" and no
    // code, and "shot.JPG" finds none either.
    const QString extension = path.right(3);
    for (const PictureFormat& f : kBrowserFormats)
        if (extension == QLatin1String(f.extension)) return f.code;
    return std::nullopt;
}

QImage loadPicture(const QString& path, int formatCode) {
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    QByteArray format;
    for (const PictureFormat& f : kBrowserFormats)
        if (f.code == formatCode) format = f.reader;
    QImageReader reader(path, format);
    // The reader now goes by the file's content, not by the format passed or the extension, so a
    // PNG named .jpg still loads.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

}  // namespace vq
