/*
 * Sends settings from the table one at a time and, where the plan asks for it, reads each back to
 * compare. sendBurst sets up the longer reply time-out and a BusyWork, then runs the caller's loop
 * of VerifiedSend calls; each call reaches the burst's progress and cancel state through
 * BusyWork::current(), not through a parameter. Text for the user goes out through a MessageSink,
 * where an empty callback is skipped.
 */
#include "settings/verified_send.h"

#include "handler/busy_work.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/delay.h"
#include "link/timing.h"
#include "platform/failure.h"

#include <algorithm>

namespace vq {
namespace {

void logLine(const MessageSink& sink, const QString& line) {
    if (sink.appendLine) sink.appendLine(line);
}

void tellProgress(const MessageSink& sink, const QString& command, int attempt, int attempts) {
    if (sink.progress) sink.progress(command, attempt, attempts);
}

}  // namespace

bool VerifiedSend(CommandChannel& channel, const SettingsTable& table, int r, int c, const QString& header,
                  const VerifyPlan& plan, const MessageSink& sink) {
    // Cancelling is looked at once per setting, before its first attempt, so a cancel that comes
    // later does not cut short the attempts below.
    if (BusyWork* busy = BusyWork::current()) {
        if (busy->cancelled()) return false;
        busy->step(commands::setting(header, table.cell(r, c)));
    }
    if (plan.log == LogMoment::NoReadBack) {
        const QString command = commands::setting(header, table.cell(r, c));
        tellProgress(sink, command, 1, 1);
        channel.SendDSOCmd(command);
        logLine(sink, command);
        return false;
    }
    bool confirmed = false;
    QString command;
    // A plan with 0 attempts still sends once. With 3 attempts and a match on the second
    // read-back, the loop reports 1 of 3 and 2 of 3, then stops.
    const int attempts = std::max(1, plan.attempts);
    for (int attempt = 0; attempt < attempts && !confirmed; ++attempt) {
        const QString value = table.cell(r, c);
        command = commands::setting(header, value);
        tellProgress(sink, command, attempt + 1, attempts);
        channel.SendDSOCmd(command);
        if (plan.log == LogMoment::EveryAttempt) logLine(sink, command);
        Delay(kVerifyWaitMs);
        if (plan.log == LogMoment::AfterWait) logLine(sink, command);
        // Compared as exact text: a cell "1" answered by "1.0" counts as unconfirmed and uses up
        // another attempt.
        confirmed = channel.SendDSOCmd(commands::query(header)) == value;
    }
    if (plan.log == LogMoment::AfterLastAttempt) logLine(sink, command);
    return confirmed;
}

void sendBurst(CommandChannel& channel, const MessageSink& sink, const std::function<void()>& sends,
               int steps) {
    const CommandChannel::ReplyTimeout burst(channel, 2 * ShortTimeout(channel.timing()));
    if (sink.clear) sink.clear();
    const BusyWork busy(steps, true);
    sends();
    if (busy.cancelled())
        logLine(sink, QStringLiteral("Cancelled: the settings after the last one shown were not sent"));
}

// The callbacks hold `host` by reference, so the sink must not outlive it.
MessageSink messageSinkOf(DialogHost& host) {
    return {[&host] { host.clearMessages(); }, [&host](const QString& line) { host.appendMessage(line); },
            [&host](const QString& command, int attempt, int attempts) {
                host.showWaiting(
                    attempts > 1
                        ? QStringLiteral("%1 (attempt %2 of %3)").arg(command).arg(attempt).arg(attempts)
                        : command);
            }};
}

}  // namespace vq
