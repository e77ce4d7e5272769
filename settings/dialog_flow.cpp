#include "settings/dialog_flow.h"

#include "handler/run_handler.h"
#include "settings/opening_replies.h"

namespace vq {
namespace {

// Shows the dialog at once, asks its opening queries with it on the screen
// and waits until it closes: its result mark, none when it went away (the
// program is ending).
std::optional<int> showFilled(CommandChannel& channel, DialogHost& host, const SettingsDialogSteps& steps) {
    const QPointer<QDialog> dialog = steps.dialog;
    if (!dialog || !steps.ok) return std::nullopt;
    {
        OpeningReplies replies(channel, *dialog, *steps.ok, steps.waitingMark, host.waitingCaption());
        if (steps.prepare) steps.prepare(replies);
        if (!dialog) return std::nullopt;
        // Modal, but not blocking yet: the queries' waits run its events.
        dialog->show();
        if (steps.fill) {
            host.showWaiting();
            try {
                steps.fill(replies);
            } catch (...) {
                // No dialog is left open without anything to close it.
                if (dialog) dialog->reject();
                throw;
            }
            host.hideWaiting();
        }
    }
    if (!dialog) return std::nullopt;
    if (dialog->isVisible()) dialog->exec();
    if (!dialog) return std::nullopt;
    return steps.resultMark();
}

}  // namespace

bool runSettingsDialog(CommandChannel& channel, DialogHost& host, const SettingsDialogSteps& steps) {
    return runHandler(channel, host, steps.handler, [&] {
        AcquisitionHold hold(channel, HoldEnd::ResumeUnlessFailed, steps.pause);
        const std::optional<int> mark = showFilled(channel, host, steps);
        if (!mark) return;
        if (*mark > 0) steps.send(*mark);
        hold.end();
        if (steps.readBack) steps.readBack();
    });
}

std::optional<int> resultMarkOf(const QString& mark) {
    bool isNumber = false;
    const int value = mark.toInt(&isNumber);
    return isNumber ? std::optional(value) : std::nullopt;
}

}  // namespace vq
