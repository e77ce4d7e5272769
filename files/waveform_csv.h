#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vq {

// What an Export Waveform table is made of: channels' blocks with their
// volts/div labels, the time/div label and the horizontal position in divisions.
struct WaveformSnapshot {
    struct Channel {
        int number = 1;
        QByteArray block;
        QString voltsDiv;
    };
    std::vector<Channel> channels;
    QString timeDiv;
    double timePosition = 0.0;
};

// The snapshot as one CSV for analysis tools: a header row naming the columns
// with their units ("Time (s),CH1 (V),CH2 (V)"), then one row per sample
// with the time from the trigger in seconds and each channel in volts, as
// plain numbers with "." and CR LF line ends. Raises vq::Failure when no
// channel has data or a scale label holds no number.
QString waveformCsv(const WaveformSnapshot& snapshot);

// A volts/div label in volts ("500.0 mV" -> 0.5) and a time/div label in
// seconds ("2.000 us" -> 2e-6), as the table scales by them. Raise
// vq::Failure when the label holds no number ("Null").
double voltsPerDivision(const QString& label);
double secondsPerDivision(const QString& label);

}  // namespace vq
