#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QWidget;

namespace vq {

class DialogHost;
class CommandChannel;
class ScaleDisplay;
struct TraceState;

// What File > Export Waveform writes, taken at the moment of the click: the
// displayed channels' last blocks with their volts/div labels, the time/div
// label and the horizontal position in divisions.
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

// The displayed channels that have received a block.
WaveformSnapshot snapshotOf(const TraceState& traces, const ScaleDisplay& scales, double timePosition);

// The snapshot as one CSV for analysis tools: a header row naming the columns
// with their units ("Time (s),CH1 (V),CH2 (V)"), then one row per sample
// with the time from the trigger in seconds and each channel in volts, as
// plain numbers with "." and CR LF line ends. Raises vq::Failure when no
// channel has data or a scale label holds no number.
QString waveformCsv(const WaveformSnapshot& snapshot);

// Asks for the file (title `title`, in `folder`) and writes the snapshot
// there whole; ".csv" is added to a name without it. Failures are logged.
void mnbExportWaveform_Click(CommandChannel& channel, DialogHost& host, const WaveformSnapshot& snapshot,
                             const QString& title, const QString& folder);

}  // namespace vq
