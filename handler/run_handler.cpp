/*
 * Runs a handler body inside a command sequence, logs a Failure it throws and then clears the
 * waiting signs.
 */
#include "handler/run_handler.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/failure.h"

namespace vq {

bool runHandler(CommandChannel& channel, DialogHost& host, const QString& handler,
                const std::function<void()>& body) {
    const CommandChannel::Sequence sequence(channel);
    if (!sequence.started()) return false;
    // Declared after the sequence, so it is destroyed first, while the sequence is still held.
    const CommandChannel::ReplyTimeout standing(channel);
    bool done = false;
    try {
        body();
        done = true;
    } catch (const Failure& failure) {
        LogError(handler + QStringLiteral(" : ") + failure.description(), failure.source());
    }
    host.hideWaiting();
    host.hideNotice();
    return done;
}

}  // namespace vq
