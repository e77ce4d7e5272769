#pragma once

#include "cli/cli_options.h"
#include "cli/scale_report.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/line_settings.h"
#include "settings/settings_table.h"

#include <QString>

#include <functional>

namespace vq::cli {

// One run of the tool: the program folder's setup and error log, the
// command channel on the line the options and the setup name, and what a
// termination signal asks. Log entries are written to the folder's error
// log and told on standard error as they are made. The front panel is
// handed back when the session ends.
class Session {
public:
    explicit Session(const CliOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    CommandChannel& channel() { return channel_; }
    const SerialSettings& line() const { return line_; }
    const SettingsTable& setup() const { return setup_; }
    const QString& command() const { return command_; }

    // Opens the line with its settings, its reply time-out for the displayed
    // `channels`. kDone, or the status to exit with; the reason is told.
    int open(Channels channels = {});
    // Connect's read-back of the scales and positions into `report`, then the
    // delay; kDone or the status to exit with.
    int readBack(ScaleReport& report);

    // Logs that the instrument does not answer; returns kNoAnswer.
    int notResponding();

    // What went wrong on the line as an exit status: the line broke, the
    // instrument did not answer, or kDone when neither.
    int lineStatus() const;
    // A logged failure that stops acquisition was made.
    bool failed() const { return failed_; }

    // The termination signal that came, 0 while none did. From its coming on
    // nothing more is sent but the front panel's hand-back.
    int signalNumber() const;
    // `handler` runs when a termination signal comes, after the channel was told.
    void whenSignalled(std::function<void()> handler) { signalHandler_ = std::move(handler); }
    // A termination signal came (catchTerminationSignals says so).
    void signalled();

    // "vq410-cli: text" on standard error.
    static void tell(const QString& text);

private:
    void loadSetup();

    QString command_;
    ErrorLog log_;
    CommandChannel channel_{log_};
    SettingsTable setup_;
    SerialSettings line_;
    bool failed_ = false;
    bool opened_ = false;
    std::function<void()> signalHandler_;
};

// Every session hears of termination signals from here; call once, after
// the application object exists. A second signal ends the program at once.
void catchTerminationSignals();
// The termination signal that came, 0 while none did.
int terminationSignal();

}  // namespace vq::cli
