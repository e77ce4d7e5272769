#pragma once

#include <QDateTime>
#include <QString>

namespace vq {

class ImageControl;

// The save dialog's file types, by option index 0 to 8: the extension (the
// option's caption), the picture-format code (index + 3) and whether it is offered.
inline constexpr int kPictureTypeCount = 9;
inline constexpr int kDefaultPictureType = 8;  // jpg
QString pictureTypeExtension(int index);
constexpr int pictureTypeCode(int index) {
    return index + 3;
}
bool pictureTypeOffered(int index);

// The name the file dialog offers: the local date and time as MMDDhhmmss.
QString defaultSaveName(const QDateTime& now);

// The file dialog's filter for a picture extension, "*.png (*.png)".
QString saveFilter(const QString& extension);

// The three files of a saved waveform, sharing one base name.
struct SaveNames {
    QString picture;
    QString data;         // base + ".csv"
    QString description;  // base + ".inf"
    bool operator==(const SaveNames&) const = default;
};

// The files for the name chosen in the file dialog: a name that ends in the
// picture's extension keeps it; one that ends in another picture or waveform
// file extension takes the picture's in its place; any other name gets it
// added.
SaveNames saveNamesFor(const QString& chosen, const QString& extension);

// Writes the data file, then the description file, then the picture, each
// whole; the first failure raises vq::Failure and leaves the files written before it.
void writeWaveformFiles(const SaveNames& names, const QString& dataText, const QString& descriptionText,
                        const ImageControl& picture, int code);

}  // namespace vq
