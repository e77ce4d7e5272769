/*
 * Works out the three file names of a saved waveform from one chosen name, and writes the files. A
 * file type's option index leads to its extension and to whether it is offered; the extension then
 * shapes both the dialog's filter and the names. Nothing is kept between calls, so the caller
 * carries the names from saveNamesFor to writeWaveformFiles.
 */
#include "files/waveform_files.h"

#include "platform/image_control.h"
#include "platform/picture_file.h"
#include "platform/whole_file.h"

#include <QStringList>

namespace vq {
namespace {

// By option index: 1 and 5 to 8 are offered, which pictureTypeCode turns into the codes 4 and 8 to
// 11.
constexpr bool kOffered[kPictureTypeCount] = {false, true, false, false, false, true, true, true, true};

// Endings a user may type or keep from an earlier save; they name the file's kind, not its base.
bool isKnownExtension(const QString& suffix) {
    static const QStringList known{QStringLiteral("wmf"), QStringLiteral("bmp"),  QStringLiteral("gif"),
                                   QStringLiteral("ico"), QStringLiteral("cur"),  QStringLiteral("pcx"),
                                   QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("png"),
                                   QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("csv"),
                                   QStringLiteral("inf")};
    return known.contains(suffix, Qt::CaseInsensitive);
}

}  // namespace

QString pictureTypeExtension(int index) {
    return index >= 0 && index < kPictureTypeCount ? picture::extension(pictureTypeCode(index)) : QString();
}

bool pictureTypeOffered(int index) {
    // The range tests must stay in front, as they guard the array access.
    return index >= 0 && index < kPictureTypeCount && kOffered[index];
}

QString defaultSaveName(const QDateTime& now) {
    return now.toString(QStringLiteral("MMddhhmmss"));
}

QString saveFilter(const QString& extension) {
    const QString pattern = QStringLiteral("*.") + extension;
    return pattern + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

SaveNames saveNamesFor(const QString& chosen, const QString& extension) {
    const QString& path = chosen;
    // The ending is looked for in the last path section, so a dot in a folder's name is not taken
    // for one.
    const QString fileName = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    QString base = path;
    // ".png" alone is a name, not an ending.
    if (dot > 0 && isKnownExtension(fileName.mid(dot + 1))) base.chop(fileName.size() - dot);
    // With "jpg", "/data/run1.png" gives "/data/run1.jpg", "/data/run1.JPG" stays as typed, and
    // "/data/run.v2" becomes "/data/run.v2.jpg" because "v2" is not a known extension.
    const bool keepsOwnEnding = dot > 0 && fileName.mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0;
    return {keepsOwnEnding ? path : base + QLatin1Char('.') + extension, base + QStringLiteral(".csv"),
            base + QStringLiteral(".inf")};
}

void writeWaveformFiles(const SaveNames& names, const QString& dataText, const QString& descriptionText,
                        const ImageControl& picture, int code) {
    wholefile::write(names.data, dataText, Links::Follow);
    wholefile::write(names.description, descriptionText, Links::Follow);
    picture.save(names.picture, code);
}

}  // namespace vq
