#pragma once

#include <QString>

#include <functional>

namespace vq {

class CommandChannel;
class DialogHost;

// Runs one dialog's opening or OK handler. Only one runs at a time: a click
// on another one meanwhile (its waits handle events) is ignored. However the
// handler ends, the window is left whole: the "Waiting" label and the notice
// window hidden, the reply time-out back to CmdTimeout. A failure it throws
// is logged as "<handler> : <description>" and ends it; it does not resume
// acquisition, so the window shows acquisition stopped. Returns whether the
// handler ran to its end.
bool runHandler(CommandChannel& channel, DialogHost& host, const QString& handler,
                const std::function<void()>& body);

}  // namespace vq
