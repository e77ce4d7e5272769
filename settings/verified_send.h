#pragma once

#include "settings/settings_table.h"

#include <QString>

#include <functional>

namespace vq {

class CommandChannel;

// When a sent setting is written to the message box.
enum class LogMoment {
    EveryAttempt,      // after each attempt's send
    AfterLastAttempt,  // once per setting, after its last attempt
    AfterWait,         // after the wait that follows the send
    NoReadBack,        // after the send; no wait and no read-back at all
};

struct VerifyPlan {
    int attempts;
    LogMoment log;
};

inline constexpr VerifyPlan kChannel1Plan{3, LogMoment::EveryAttempt};
inline constexpr VerifyPlan kChannel2Plan{3, LogMoment::AfterLastAttempt};
inline constexpr VerifyPlan kTriggerPlan{3, LogMoment::EveryAttempt};
inline constexpr VerifyPlan kDisplayPlan{1, LogMoment::AfterWait};
inline constexpr VerifyPlan kAcquisitionPlan{1, LogMoment::NoReadBack};

// The instrument needs this long to take a setting before it is read back.
inline constexpr int kVerifyWaitMs = 1000;

// The main window's message box `txtMsg` as the sends use it.
struct MessageSink {
    std::function<void()> clear;
    // Appends the line and CR LF, then repaints the box.
    std::function<void(const QString& line)> appendLine;
    // Says which setting is being sent and which attempt it is, so that a
    // send of many seconds never looks hung.
    std::function<void(const QString& command, int attempt, int attempts)> progress;
};

class DialogHost;

// The message box and the "Waiting" label of the main window as a sink.
MessageSink messageSinkOf(DialogHost& host);

// Sends cell (r, c) as `header value`, waits and reads it back until the
// reply equals the cell's text or the plan's attempts are used up. Returns
// whether the instrument confirmed it (always false without read-back);
// an unconfirmed setting is not reported. Inside a burst it is one step of
// the burst's progress; once the user has cancelled the burst it sends
// nothing and returns false. Throws vq::Failure for a cell outside the table.
bool VerifiedSend(CommandChannel& channel, const SettingsTable& table, int r, int c, const QString& header,
                  const VerifyPlan& plan, const MessageSink& sink);

// Runs a series of `steps` verified sends with the reply time-out at twice
// ShortTimeout and a cleared message box, then sets the time-out back to
// CmdTimeout, also when the series throws. While it lasts the user sees
// what is sent, step n of `steps`, and may cancel the settings not sent yet:
// each setting is a whole command, so the instrument keeps those sent and
// stays as it was for the rest. Throws vq::Failure when no baud rate is set.
void sendBurst(CommandChannel& channel, const MessageSink& sink, const std::function<void()>& sends,
               int steps = 0);

}  // namespace vq
