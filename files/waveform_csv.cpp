/*
 * Turns a snapshot of channel blocks and scale labels into the text of a CSV table. Labels become
 * volts or seconds per division through one shared helper, which also serves the two public
 * converters. The table takes two passes: the first decodes each channel's block, scales it to
 * volts and adds its header cell, the second writes the rows. No state is kept between calls.
 */
#include "files/waveform_csv.h"

#include "link/protocol.h"
#include "link/scale_label.h"
#include "platform/failure.h"

#include <QVector>

#include <algorithm>
#include <array>
#include <limits>

namespace vq {
namespace {

// Samples are 50 units to a division on both axes; sample 250 sits at the screen's centre.
constexpr double kUnitsPerDivision = 50.0;
constexpr int kCentreSample = 250;
constexpr int kDigits = 10;

// Multiplies the label's number by its unit's factor: "500.0 mV" gives 500 * 0.001 = 0.5. `what`
// goes into the failure text, so the message tells which label could not be read.
double scaleOf(const QString& label, double (*unitFactor)(const QString&), const QString& what) {
    try {
        return scaleLabelNumber(label) * unitFactor(label);
    } catch (const Failure&) {
        throw Failure(kProgramSource, QStringLiteral("%1 is not known (\"%2\")").arg(what, label));
    }
}

// QString::number ignores the locale, so the decimal mark stays "." and cannot clash with the
// comma between cells.
QString number(double value) {
    return QString::number(value, 'g', kDigits);
}

}  // namespace

double voltsPerDivision(const QString& label) {
    return scaleOf(label, voltsUnitFactor, QStringLiteral("the volts/div"));
}

double secondsPerDivision(const QString& label) {
    return scaleOf(label, timeUnitFactor, QStringLiteral("the time/div"));
}

QString waveformCsv(const WaveformSnapshot& s) {
    if (s.channels.empty())
        throw Failure(kProgramSource, QStringLiteral("no displayed channel has a waveform yet"));
    const double secondsPerUnit = secondsPerDivision(s.timeDiv) / kUnitsPerDivision;
    std::vector<QVector<double>> volts;
    // Starts at the maximum so that the first channel's count replaces it; the check for no
    // channels above keeps the maximum from ever being the row count.
    qsizetype rows = std::numeric_limits<qsizetype>::max();
    QString text = QStringLiteral("Time (s)");
    for (const WaveformSnapshot::Channel& c : s.channels) {
        const double voltsPerUnit =
            scaleOf(c.voltsDiv, voltsUnitFactor, QStringLiteral("channel %1's volts/div").arg(c.number)) /
            kUnitsPerDivision;
        std::array<qint16, kSampleCount> samples{};
        const int count = decodeBlock(c.block, samples.data());
        QVector<double> v(count);
        for (int k = 0; k < count; ++k) v[k] = double(samples[std::size_t(k)]) * voltsPerUnit;
        rows = std::min(rows, v.size());
        volts.push_back(std::move(v));
        text += QStringLiteral(",CH%1 (V)").arg(c.number);
    }
    text += QStringLiteral("\r\n");
    // Every row complete: a block cut short shortens the table rather than leaving holes.
    const double shift = s.timePosition * kUnitsPerDivision - kCentreSample;
    // At "2.000 us" and position 0, secondsPerUnit is 4e-8 and shift is -250: row 0 lies at -1e-05
    // s and row 250 at 0.
    for (qsizetype k = 0; k < rows; ++k) {
        text += number((double(k) + shift) * secondsPerUnit);
        for (const QVector<double>& v : volts) text += QLatin1Char(',') + number(v[k]);
        text += QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace vq
