/*
 * Carries one command from its settings to its exit status. The constructor installs the log and
 * merges the line settings, open applies them to the channel, and readBack queries the instrument,
 * which needs an open line. The signal number is kept outside the session, so one that comes
 * before a session exists is still seen by its checks.
 */
#include "cli/session.h"

#include "cli/exit_status.h"
#include "link/error_log.h"
#include "link/read_back.h"
#include "link/timing.h"
#include "platform/failure.h"
#include "platform/program_folder.h"
#include "platform/termination_signals.h"
#include "settings/settings_fields.h"
#include "settings/setup_file.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace vq::cli {
namespace {

// The one session that signals are passed to, so two must not exist at the same time.
Session* g_session = nullptr;
int g_signal = 0;

// An entry as the error log holds it, without its date: "RS232 - state : ...".
QString withoutDate(const QString& entry) {
    // Two spaces end the date; an entry without them is told whole.
    const qsizetype gap = entry.indexOf(QStringLiteral("  "));
    return (gap < 0 ? entry : entry.mid(gap + 2)).trimmed();
}

}  // namespace

void catchTerminationSignals() {
    onTerminationSignal([](int number) {
        // A second one does not wait for the hand-back of the first.
        if (g_signal != 0) std::_Exit(signalStatus(number));
        // Kept before the session is looked up, so the number is not lost when there is none.
        g_signal = number;
        if (!g_session) return;
        g_session->signalled();
    });
}

int terminationSignal() {
    return g_signal;
}

Session::Session(const CliOptions& options) : command_(options.command) {
    // The log is installed and connected before loadSetup, so entries made while the setup loads
    // are told as well.
    ErrorLog::install(&log_);
    log_.setMirrorPath(programFile(QStringLiteral("dso.err")));
    QObject::connect(&log_, &ErrorLog::logged, [](const QString& entry) { tell(withoutDate(entry)); });
    QObject::connect(&log_, &ErrorLog::haltingEntry, [this] { failed_ = true; });
    loadSetup();
    // The setup gives the base, and each option given on the command line replaces its own field.
    line_ = serialSettings(setup_);
    if (options.port) line_.port = *options.port;
    if (options.baud) line_.baudRate = *options.baud;
    if (options.dataBits) line_.dataBits = *options.dataBits;
    if (options.stopBits) line_.stopBits = *options.stopBits;
    if (options.parity) line_.parity = *options.parity;
    g_session = this;
}

Session::~Session() {
    // The front panel is the user's again, also after a signal.
    channel_.UnlockDSO();
    g_session = nullptr;
    // log_ is destroyed with the session, so the installed pointer is taken back first.
    ErrorLog::install(nullptr);
}

// The built-in settings stand for what the folder's setup lacks; the file is only read.
void Session::loadSetup() {
    setup_ = shippedDefaults();
    const QString path = programFile(QStringLiteral("default.dso"));
    if (QFileInfo(path).isFile()) LoadSetup(setup_, path);
}

int Session::open(Channels channels) {
    const QString problem = textProblem(line_);
    if (!problem.isEmpty()) {
        tell(problem);
        return kUsage;
    }
    // Set before timing() is read below, because the reply time-out is meant for the displayed
    // channels.
    channel_.setChannelDisplayed(1, channels.first);
    channel_.setChannelDisplayed(2, channels.second);
    const QString prefix = command_ + QStringLiteral(" : ");
    try {
        const std::optional<Failure> refused =
            channel_.changeLine(line_.baudRate, line_.port, framingOf(line_));
        // Framing the device does not keep is told; the rest applies.
        if (refused) LogNotice(prefix + refused->description(), refused->source());
        channel_.setReplyTimeout(CmdTimeout(channel_.timing()));
    } catch (const Failure& f) {
        channel_.reportFailure(prefix, f);
        return f.isLineDown() ? kPortNotOpened : kFailed;
    }
    // From here on a line that is down counts as broken in use, no longer as one that could not be
    // opened.
    opened_ = true;
    return kDone;
}

int Session::readBack(ScaleReport& report) {
    const bool answered = InitDSO(channel_, line_, report);
    if (g_signal) return signalStatus(g_signal);
    // kNoAnswer is let through here so that notResponding, below, can log it when InitDSO got no
    // answer.
    if (const int status = lineStatus(); status != kDone && status != kNoAnswer) return status;
    if (!answered) return notResponding();
    report.showDelay(channel_.SendDSOCmd(QStringLiteral(":TIM:DEL?")));
    if (g_signal) return signalStatus(g_signal);
    return channel_.state().lineDown ? kLineBroke : kDone;
}

int Session::notResponding() {
    LogNotice(QStringLiteral("%1 : DSO not responding on %2").arg(command_, channel_.deviceName()),
              QStringLiteral("RS232"));
    return kNoAnswer;
}

int Session::lineStatus() const {
    if (channel_.state().lineDown) return opened_ ? kLineBroke : kPortNotOpened;
    if (!channel_.LinkOk()) return kNoAnswer;
    return kDone;
}

int Session::signalNumber() const {
    return g_signal;
}

void Session::signalled() {
    // The handler runs before the channel shuts down, so LiveBlocks has already stored the
    // signal's status when the link state changes.
    if (signalHandler_) signalHandler_();
    channel_.beginShutdown();
}

void Session::tell(const QString& text) {
    std::fprintf(stderr, "vq410-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace vq::cli
