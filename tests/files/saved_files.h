#pragma once

// Saved waveforms written in the stored format, as any program that follows
// it writes them: a picture, a ".csv" data file and a ".inf" description.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

namespace vq::test {

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray crlfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    return bytes;
}

struct SavedWaveform {
    QString folder;
    QString base;  // the name without extension
    QString pictureExtension = QStringLiteral("png");
    QString author = QStringLiteral("Ann");
    QString description = QStringLiteral("sine and square");
    QString ch1Position = QStringLiteral("1");
    QString ch2Position = QStringLiteral("-0.5");
    QString ch1VoltsDiv = QStringLiteral("1.000 V");
    QString ch2VoltsDiv = QStringLiteral("500.0 mV");
    QString timePosition = QStringLiteral("0");
    QStringList dataLines{QStringLiteral("10,-20")};
    QString header = QStringLiteral("Channel 1,Channel 2");

    QString path(const QString& extension) const { return QDir(folder).filePath(base + "." + extension); }
    QString picturePath() const { return path(pictureExtension); }

    QStringList descriptionLines() const {
        return {picturePath(), path(QStringLiteral("csv")),
                author,        description,
                ch1Position,   ch2Position,
                ch1VoltsDiv,   ch2VoltsDiv,
                timePosition};
    }
    // Writes the three files; the picture is a small two-colour image.
    bool write() const {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 96));
        for (int x = 0; x < 64; ++x) picture.setPixelColor(x, 24 + (x % 16) - 8, Qt::yellow);
        return (pictureExtension != QLatin1String("png") || picture.save(picturePath(), "PNG")) &&
               writeBytes(path(QStringLiteral("csv")), crlfLines(QStringList{header} + dataLines)) &&
               writeBytes(path(QStringLiteral("inf")), crlfLines(descriptionLines()));
    }
};

}  // namespace vq::test
