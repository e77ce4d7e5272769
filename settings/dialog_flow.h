#pragma once

#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "settings/command_headers.h"
#include "settings/verified_send.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vq {

class CommandChannel;
class DialogHost;
class OpeningReplies;

// The steps of one settings dialog (acquisition, display, trigger, channel).
struct SettingsDialogSteps {
    QString handler;  // what a failure is logged as, "cmdAcq_Click"
    // The channel dialog queries and sends while acquisition runs.
    AcquisitionHold::Pause pause = AcquisitionHold::Pause::Now;
    // The dialog, its OK button and the label that says "Waiting" in it
    // (none in a dialog that asks nothing as it opens).
    QPointer<QDialog> dialog;
    QPointer<QAbstractButton> ok;
    QPointer<QLabel> waitingMark;
    // Before it is shown: what the dialog holds until the instrument answers
    // (the table's values), and which controls each opening query fills.
    std::function<void(OpeningReplies& replies)> prepare;
    // With the dialog on the screen: the opening queries, in order, each
    // reply shown as it comes (none for a dialog filled from the table).
    std::function<void(OpeningReplies& replies)> fill;
    // Once it has closed: its result mark (0 Cancel, 1 OK, 2 the trigger's
    // OK with its advanced settings).
    std::function<int()> resultMark;
    // OK: the verified sends of what the dialog stored in the table.
    std::function<void(int mark)> send;
    // After live display resumed: what the dialog reads back (may be empty).
    std::function<void()> readBack;
};

// The one flow of the settings dialogs, run as a handler: acquisition held,
// the dialog shown at once and filled as the instrument answers, OK enabled
// once every reply is in; on OK its settings sent; live display resumed
// unless a failure was logged; then the read-back. Cancel, at any time,
// sends nothing. A failure thrown by a step is logged as "<handler> : ..."
// and ends the flow with the dialog closed and acquisition stopped. Returns
// whether it ran to its end.
bool runSettingsDialog(CommandChannel& channel, DialogHost& host, const SettingsDialogSteps& steps);

// A result mark as its dialog keeps it ("0", "1", "2"); none when it is no number.
std::optional<int> resultMarkOf(const QString& mark);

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
