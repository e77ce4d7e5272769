#include "files/waveform_export.h"

#include "acquisition/trace_state.h"
#include "handler/dialog_host.h"
#include "handler/handler_scope.h"
#include "link/scale_display.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/text_file.h"

#include <QFileInfo>

namespace vq {

WaveformSnapshot snapshotOf(const TraceState& traces, const ScaleDisplay& scales, double timePosition) {
    WaveformSnapshot s;
    s.timeDiv = scales.scaleLabel(Scale::Time);
    s.timePosition = timePosition;
    for (int channel = 1; channel <= 2; ++channel)
        if (traces.channelOn(channel) && !traces.block(channel).isEmpty())
            s.channels.push_back({channel, traces.block(channel),
                                  scales.scaleLabel(channel == 2 ? Scale::Chan2 : Scale::Chan1)});
    return s;
}

void mnbExportWaveform_Click(CommandChannel& channel, DialogHost& host, const WaveformSnapshot& snapshot,
                             const QString& title, const QString& folder, const MessageText& message) {
    runHandler(channel, host, QStringLiteral("mnbExportWaveform_Click"), [&] {
        const QString text = waveformCsv(snapshot);
        QString chosen =
            dialogs::saveFileName(host.hostWindow(), title, folder, QStringLiteral("waveform.csv"),
                                  QStringLiteral("*.csv (*.csv)"));
        if (chosen.isEmpty()) return;
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".csv");
        try {
            textfile::write(chosen, text, Links::Follow);
        } catch (const Failure& failure) {
            dialogs::showMessage(
                host.hostWindow(), title,
                message(Message::SaveFailed) + QStringLiteral("\n\n") + failure.description());
            throw;
        }
    });
}

}  // namespace vq
