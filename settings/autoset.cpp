#include "settings/autoset.h"

#include "handler/acquisition_hold.h"
#include "handler/busy_work.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/delay.h"
#include "link/read_back.h"
#include "settings/settings_fields.h"

namespace vq {

void cmdAutoset_Click(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                      ScaleDisplay& display, const QString& notice) {
    runHandler(channel, host, QStringLiteral("cmdAutoset_Click"), [&] {
        host.showNotice(notice);
        AcquisitionHold hold(channel, HoldEnd::StartUnlessLineDown);
        channel.SendDSOCmd(commands::kAutoset);
        // The instrument sets itself up meanwhile and answers nothing, so the
        // wait offers no Cancel: a read-back before its end would take
        // scales it is still changing.
        const int seconds = kAutosetWaitMs / 1000;
        BusyWork busy(seconds + 1, false);
        for (int s = 1; s <= seconds; ++s) {
            busy.step(
                QStringLiteral("Autoset: the instrument sets itself up, %1 of %2 s").arg(s).arg(seconds));
            Delay(1000);
        }
        busy.step(QStringLiteral("Autoset: reading the new scales back"));
        if (InitDSO(channel, serialSettings(table), display)) {
            hold.end();
        } else if (!channel.state().lineDown && !channel.state().shuttingDown) {
            // Acquiring from an instrument that does not answer would show a state that is not so.
            channel.connectFailed();
        }
        host.hideNotice();
    });
}

}  // namespace vq
