#include "settings/autoset.h"

#include "link/command_channel.h"
#include "link/commands.h"
#include "link/delay.h"
#include "link/dialog_host.h"
#include "link/handler_scope.h"
#include "link/read_back.h"
#include "settings/settings_fields.h"

namespace vq {

void cmdAutoset_Click(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                      ScaleDisplay& display, const QString& notice) {
    runHandler(channel, host, QStringLiteral("cmdAutoset_Click"), [&] {
        host.showNotice(notice);
        channel.StopAcq();
        channel.SendDSOCmd(commands::kAutoset);
        Delay(kAutosetWaitMs);
        if (InitDSO(channel, serialSettings(table), display)) {
            channel.StartAcq();
        } else if (!channel.state().lineDown && !channel.state().shuttingDown) {
            // Acquiring from an instrument that does not answer would show a state that is not so.
            channel.connectFailed();
        }
        host.hideNotice();
    });
}

}  // namespace vq
