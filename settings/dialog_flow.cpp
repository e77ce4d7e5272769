#include "settings/dialog_flow.h"

#include "handler/handler_scope.h"

namespace vq {

bool runSettingsDialog(CommandChannel& channel, DialogHost& host, const SettingsDialogSteps& steps) {
    return runHandler(channel, host, steps.handler, [&] {
        AcquisitionHold hold(channel, HoldEnd::ResumeUnlessFailed, steps.pause);
        if (!steps.fill()) return;
        const std::optional<int> mark = steps.show();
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
