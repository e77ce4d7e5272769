#pragma once

#include "files/waveform_format.h"

#include <QString>
#include <QVector>

#include <array>

namespace vq {

// A saved waveform's description file (".inf"): nine lines, each ended by
// CR LF. Positions and volts/div labels are kept as written; "N" marks a
// channel that was not saved.
struct WaveformDescription {
    QString picture;   // line 1: full path of the picture file
    QString dataFile;  // line 2: full path of the data file, only shown
    QString author;
    QString description;
    std::array<QString, 2> position;  // lines 5 and 6, in divisions, or "N"
    std::array<QString, 2> voltsDiv;  // lines 7 and 8, or "N"
    QString timePosition;             // line 9, in divisions

    bool saved(int channel) const;
    // A saved channel's position in divisions.
    double positionOf(int channel) const;
    int savedCount() const { return int(saved(1)) + int(saved(2)); }
};

inline constexpr int kSavedSamples = 500;

// The description a file's text holds; raises vq::Failure, naming the line,
// when the text is not nine CR LF lines, holds control characters, or a
// position is neither "N" nor a number.
WaveformDescription parseDescription(const QString& text);

// The raw samples of a data file (".csv") for the channels the description
// saved: index 0 is channel 1. A point no data line fills is NaN. Raises
// vq::Failure when the file is "No Measured Data!", its header does not name
// the saved channels, it holds no sample or more than 500, or a line does not
// hold one 16-bit integer per saved channel.
std::array<QVector<double>, 2> parseSavedSamples(const QString& text, const WaveformDescription& description);

// The most a description file holds (nine lines of paths and texts) and the
// most a data file does (500 lines of two samples, with room for blanks).
inline constexpr qint64 kMaxDescriptionBytes = 64 * 1024;
inline constexpr qint64 kMaxDataBytes = 256 * 1024;

// A whole description or data file's text; raises vq::Failure when it is
// missing, not a regular file, or longer than `maxBytes`.
QString readSavedFile(const QString& path, qint64 maxBytes);

// The file beside a description file with the same base name and another
// extension: "/data/run1.inf" and "csv" give "/data/run1.csv".
QString besideDescription(const QString& infPath, const QString& extension);

}  // namespace vq
