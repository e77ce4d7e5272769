#include "settings/trigger_dialog.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "settings/command_headers.h"
#include "settings/dialog_flow.h"
#include "settings/frm_trig.h"
#include "settings/verified_send.h"

#include <QPointer>

namespace vq {
namespace {

void logProblems(const QStringList& problems) {
    for (const QString& problem : problems) LogError(kTrigHandler + QStringLiteral(" : ") + problem);
}

// Asks the instrument for each list and fills it from the reply, or from the table.
void fillFromInstrument(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                        FrmTrig& dialog) {
    for (std::size_t k = 0; k < TrigCmd.size(); ++k) {
        const QString query = commands::query(TrigCmd[k]);
        const QString reply = channel.SendDSOCmd(query);
        host.appendMessage(query);
        const EntryPick pick = pickEntry(reply, query, table, TrigCmd.rowOf(k), TrigCmd.column,
                                         int(trigListEntries()[k].size()));
        logProblems(pick.problems);
        dialog.selectTrig(int(k), pick.index);
    }
    const bool ask = dialog.advanceChosen();
    for (std::size_t j = 0; j < 2; ++j) {
        const QString query = commands::query(TrigAdvCmd[j]);
        const std::optional<QString> reply = ask ? std::optional(channel.SendDSOCmd(query)) : std::nullopt;
        const EntryPick pick = pickEntry(reply, query, table, TrigAdvCmd.rowOf(j), TrigAdvCmd.column,
                                         int(trigAdvListEntries()[j].size()));
        logProblems(pick.problems);
        dialog.selectTrigAdv(int(j), pick.index);
    }
    for (std::size_t j = 0; j < 3; ++j) {
        const QString& stored = table.cell(TrigAdvCmd.rowOf(j + 2), TrigAdvCmd.column);
        const QString reply = ask ? channel.SendDSOCmd(commands::query(TrigAdvCmd[j + 2])) : QString();
        // No answer keeps the stored text: the text box writes what it shows into the table.
        dialog.setTrigAdvText(int(j), reply.isEmpty() ? stored : reply);
    }
}

// A value that cannot go on the line (a control character typed or loaded
// from a setup file, or none at all) ends OK before anything is sent, rather than halfway.
template <std::size_t N>
void requireSendable(const SettingsTable& table, const CommandHeaders<N>& headers) {
    for (std::size_t i = 0; i < N; ++i) {
        const QString& value = table.cell(headers.rowOf(i), headers.column);
        if (value.trimmed().isEmpty())
            throw Failure(kProgramSource, headers[i] + QStringLiteral(" not sent: it has no value"));
        try {
            commands::line(commands::setting(headers[i], value));
        } catch (const Failure& failure) {
            throw Failure(failure.source(),
                          headers[i] + QStringLiteral(" not sent: ") + failure.description());
        }
    }
}

template <std::size_t N>
void sendColumn(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                const CommandHeaders<N>& headers) {
    host.repaintHost();
    const MessageSink sink = messageSinkOf(host);
    sendBurst(
        channel, sink,
        [&] {
            for (std::size_t i = 0; i < N; ++i) {
                // Nothing reaches a broken line: its attempts would only wait.
                if (channel.state().lineDown) return;
                VerifiedSend(channel, table, headers.rowOf(i), headers.column, headers[i], kTriggerPlan,
                             sink);
            }
        },
        int(N));
}

}  // namespace

bool cmdTrig_Click(CommandChannel& channel, DialogHost& host, SettingsTable& table, FrmTrig& frmTrig) {
    SettingsDialogSteps steps;
    steps.handler = kTrigHandler;
    steps.fill = [&] {
        host.showWaiting();
        fillFromInstrument(channel, host, table, frmTrig);
        host.hideWaiting();
        return true;
    };
    steps.show = [&]() -> std::optional<int> {
        const QPointer<FrmTrig> open(&frmTrig);
        frmTrig.exec();
        // The program ended while the dialog was open: it is gone, and nothing is sent.
        if (!open) return std::nullopt;
        host.repaintHost();
        return resultMarkOf(frmTrig.resultMark()).value_or(0);
    };
    steps.send = [&](int mark) {
        requireSendable(table, TrigCmd);
        if (mark == 2) requireSendable(table, TrigAdvCmd);
        sendColumn(channel, host, table, TrigCmd);
        if (mark == 2) sendColumn(channel, host, table, TrigAdvCmd);
    };
    return runSettingsDialog(channel, host, steps);
}

}  // namespace vq
