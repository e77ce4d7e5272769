/*
 * Runs a handler body inside a command sequence and turns a Failure it throws into a log entry.
 * The waiting signs and the reply time-out are then put back, whether the body finished or not.
 */
#include "handler/handler_scope.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/timing.h"
#include "platform/failure.h"

namespace vq {

bool runHandler(CommandChannel& channel, DialogHost& host, const QString& handler,
                const std::function<void()>& body) {
    const CommandChannel::Sequence sequence(channel);
    if (!sequence.started()) return false;
    bool done = false;
    try {
        body();
        done = true;
    } catch (const Failure& failure) {
        LogError(handler + QStringLiteral(" : ") + failure.description(), failure.source());
    }
    host.hideWaiting();
    host.hideNotice();
    // A doubled or quartered time-out left behind would cut later replies and blocks short.
    try {
        // A Failure from the reset itself is dropped, so the caller still gets the body's own
        // result.
        channel.setReplyTimeout(CmdTimeout(channel.timing()));
    } catch (const Failure&) {
    }
    return done;
}

}  // namespace vq
