/*
 * Picks the traces to export out of a live snapshot, then asks for a file and writes them there as
 * CSV. The handler is given a finished WaveformSnapshot and reads no live state itself, so
 * exportedWaveform has to run first.
 */
#include "files/waveform_export.h"

#include "acquisition/live_snapshot.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <QFileInfo>

namespace vq {

WaveformSnapshot exportedWaveform(const LiveSnapshot& live) {
    WaveformSnapshot s;
    s.timeDiv = live.timeDiv;
    s.timePosition = live.timePosition;
    // Index 0 is channel 1. An empty block is left out because the table is as long as its
    // shortest channel, and one without samples would cut it to no rows.
    for (std::size_t k = 0; k < 2; ++k)
        if (live.displayed[k] && !live.blocks[k].isEmpty())
            s.channels.push_back({int(k) + 1, live.blocks[k], live.voltsDiv[k]});
    return s;
}

void mnbExportWaveform_Click(CommandChannel& channel, DialogHost& host, const WaveformSnapshot& snapshot,
                             const QString& title, const QString& folder, const MessageText& message) {
    runHandler(channel, host, QStringLiteral("mnbExportWaveform_Click"), [&] {
        // Built before the dialog opens, so a snapshot without channels or with an unreadable
        // label fails before the user is asked for a name.
        const QString text = waveformCsv(snapshot);
        QString chosen =
            dialogs::saveFileName(host.hostWindow(), title, folder, QStringLiteral("waveform.csv"),
                                  QStringLiteral("*.csv (*.csv)"));
        if (chosen.isEmpty()) return;
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".csv");
        try {
            wholefile::write(chosen, text, Links::Follow);
        } catch (const Failure& failure) {
            dialogs::showMessage(
                host.hostWindow(), title,
                message(Message::SaveFailed) + QStringLiteral("\n\n") + failure.description());
            // Rethrown so that the failure still reaches runHandler after the user has been told.
            throw;
        }
    });
}

}  // namespace vq
