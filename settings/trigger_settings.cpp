#include "settings/trigger_settings.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "settings/command_headers.h"
#include "settings/dialog_flow.h"
#include "settings/frm_trig.h"
#include "settings/opening_replies.h"
#include "settings/verified_send.h"

namespace vq {
namespace {

void logProblems(const QStringList& problems) {
    for (const QString& problem : problems) LogError(kTrigHandler + QStringLiteral(" : ") + problem);
}

// The Advance frame's controls, each the one TrigAdvCmd's entry fills.
void awaitAdvanced(OpeningReplies& replies, FrmTrig& dialog) {
    const QList<QWidget*> controls{dialog.cbTrigAdv[0], dialog.cbTrigAdv[1], dialog.txtTrigAdv[0],
                                   dialog.txtTrigAdv[1], dialog.txtTrigAdv[2]};
    for (std::size_t j = 0; j < TrigAdvCmd.size(); ++j)
        replies.await(commands::query(TrigAdvCmd[j]), {controls[qsizetype(j)]});
}

// The advanced settings from the instrument while the Mode list reads
// "Advance", else from the table; stops once the dialog has closed.
void fillAdvanced(OpeningReplies& replies, const SettingsTable& table, FrmTrig& dialog) {
    const bool ask = dialog.advanceChosen();
    if (ask) awaitAdvanced(replies, dialog);
    for (std::size_t j = 0; j < TrigAdvCmd.size(); ++j) {
        const QString query = commands::query(TrigAdvCmd[j]);
        std::optional<QString> reply;
        if (ask && !(reply = replies.ask(query))) return;
        if (j < 2) {
            const EntryPick pick = pickEntry(reply, query, table, TrigAdvCmd.rowOf(j), TrigAdvCmd.column,
                                             int(trigAdvListEntries()[j].size()));
            logProblems(pick.problems);
            dialog.selectTrigAdv(int(j), pick.index);
        } else {
            // No answer keeps the stored text: the text box writes what it shows into the table.
            const QString& stored = table.cell(TrigAdvCmd.rowOf(j), TrigAdvCmd.column);
            dialog.setTrigAdvText(int(j - 2), reply.value_or(QString()).isEmpty() ? stored : *reply);
        }
    }
}

// Asks the instrument for each list and fills it from the reply, or from the
// table; stops once the dialog has closed.
void fillFromInstrument(OpeningReplies& replies, DialogHost& host, const SettingsTable& table,
                        FrmTrig& dialog) {
    // The lists show the table's entries now: an Advance frame shown waits too.
    if (dialog.advanceChosen()) awaitAdvanced(replies, dialog);
    for (std::size_t k = 0; k < TrigCmd.size(); ++k) {
        const QString query = commands::query(TrigCmd[k]);
        const std::optional<QString> reply = replies.ask(query);
        if (!reply) return;
        host.appendMessage(query);
        const EntryPick pick = pickEntry(reply, query, table, TrigCmd.rowOf(k), TrigCmd.column,
                                         int(trigListEntries()[k].size()));
        logProblems(pick.problems);
        dialog.selectTrig(int(k), pick.index);
    }
    fillAdvanced(replies, table, dialog);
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
    steps.dialog = &frmTrig;
    steps.ok = frmTrig.cmdOK;
    steps.waitingMark = frmTrig.lblWaiting;
    // Showing the dialog puts the table's entries in its lists.
    steps.prepare = [&](OpeningReplies& replies) {
        for (std::size_t k = 0; k < TrigCmd.size(); ++k)
            replies.await(commands::query(TrigCmd[k]), {frmTrig.cbTrig[k]});
    };
    steps.fill = [&](OpeningReplies& replies) { fillFromInstrument(replies, host, table, frmTrig); };
    steps.resultMark = [&] {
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
