#pragma once

#include "files/waveform_csv.h"
#include "language/messages.h"

#include <QString>

class QWidget;

namespace vq {

class DialogHost;
class CommandChannel;
struct LiveSnapshot;

// What File > Export Waveform writes of the window's traces: the displayed
// channels that have received a block, with their volts/div labels, the
// time/div label and the horizontal position in divisions.
WaveformSnapshot exportedWaveform(const LiveSnapshot& live);

// Asks for the file (title `title`, in `folder`) and writes the snapshot
// there whole; ".csv" is added to a name without it. Failures are logged; a
// failed write is told in a message box naming the file and why.
void mnbExportWaveform_Click(CommandChannel& channel, DialogHost& host, const WaveformSnapshot& snapshot,
                             const QString& title, const QString& folder, const MessageText& message);

}  // namespace vq
