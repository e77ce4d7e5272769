#pragma once

#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "settings/command_headers.h"
#include "settings/verified_send.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vq {

class CommandChannel;
class DialogHost;

// The steps of one settings dialog (acquisition, display, trigger, channel).
struct SettingsDialogSteps {
    QString handler;  // what a failure is logged as, "cmdAcq_Click"
    // The channel dialog queries and sends while acquisition runs.
    AcquisitionHold::Pause pause = AcquisitionHold::Pause::Now;
    // Queries the instrument (or reads the table) into the dialog; false
    // when the dialog went away meanwhile (the program is ending).
    std::function<bool()> fill;
    // Shows the dialog modally; its result mark (0 Cancel, 1 OK, 2 the
    // trigger's OK with its advanced settings), none when it went away.
    std::function<std::optional<int>()> show;
    // OK: the verified sends of what the dialog stored in the table.
    std::function<void(int mark)> send;
    // After live display resumed: what the dialog reads back (may be empty).
    std::function<void()> readBack;
};

// The one flow of the settings dialogs, run as a handler: acquisition held,
// the dialog filled and shown; on OK its settings sent; live display
// resumed unless a failure was logged; then the read-back. Cancel sends
// nothing. A failure thrown by a step is logged as "<handler> : ..." and ends
// the flow with acquisition stopped. Returns whether it ran to its end.
bool runSettingsDialog(CommandChannel& channel, DialogHost& host, const SettingsDialogSteps& steps);

// A result mark as its dialog keeps it ("0", "1", "2"); none when it is no number.
std::optional<int> resultMarkOf(const QString& mark);

// Shows the dialog modally: its result mark (no number counts as Cancel),
// none when the dialog went away meanwhile (the program is ending).
template <typename Dialog>
std::optional<int> showForResult(const QPointer<Dialog>& dialog) {
    dialog->exec();
    if (!dialog) return std::nullopt;
    return resultMarkOf(dialog->resultMark()).value_or(0);
}

// OK's verified sends of one settings column, in order, each with `plan`.
template <std::size_t N>
void sendColumnVerified(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                        const CommandHeaders<N>& headers, const VerifyPlan& plan) {
    host.repaintHost();
    const MessageSink sink = messageSinkOf(host);
    sendBurst(
        channel, sink,
        [&] {
            for (std::size_t k = 0; k < N; ++k)
                VerifiedSend(channel, table, headers.rowOf(k), headers.column, headers[k], plan, sink);
        },
        int(N));
}

}  // namespace vq
