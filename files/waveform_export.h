#pragma once

#include "files/waveform_csv.h"
#include "language/messages.h"

#include <QString>

class QWidget;

namespace vq {

class DialogHost;
class CommandChannel;
class ScaleDisplay;
struct TraceState;

// What File > Export Waveform writes, taken at the moment of the click: the
// displayed channels that have received a block, with their volts/div
// labels, the time/div label and the horizontal position in divisions.
WaveformSnapshot snapshotOf(const TraceState& traces, const ScaleDisplay& scales, double timePosition);

// Asks for the file (title `title`, in `folder`) and writes the snapshot
// there whole; ".csv" is added to a name without it. Failures are logged; a
// failed write is told in a message box naming the file and why.
void mnbExportWaveform_Click(CommandChannel& channel, DialogHost& host, const WaveformSnapshot& snapshot,
                             const QString& title, const QString& folder, const MessageText& message);

}  // namespace vq
