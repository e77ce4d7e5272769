#pragma once

#include <QImage>
#include <QString>

// Pictures in files, chosen by the program's picture-format codes (the save
// dialog's file types, also used by the browser to load a picture).
namespace vq::picture {

inline constexpr int kWmf = 3;
inline constexpr int kBmp = 4;
inline constexpr int kGif = 5;
inline constexpr int kIco = 6;
inline constexpr int kCur = 7;
inline constexpr int kPcx = 8;
inline constexpr int kTif = 9;
inline constexpr int kPng = 10;
inline constexpr int kJpg = 11;

// The file extension of each code ("wmf" to "jpg", "Ico" as designed); none for another number.
QString extension(int code);

// Whether pictures of the code can be written, and read.
bool canSave(int code);
bool canLoad(int code);

// Writes the picture whole and renames it into place, so a failed save
// leaves no half-written file. Failures raise vq::Failure with the source "Picture".
void save(const QImage& image, const QString& path, int code);

// Reads a picture of the code; a file whose content is another known format
// (a PNG named .jpg) is read as what it is. Failures raise vq::Failure.
QImage load(const QString& path, int code);

}  // namespace vq::picture
