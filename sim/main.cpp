// vq410-sim: the VELNOR VQ-410's serial firmware on a pseudo-terminal.
#include "sim/firmware_loop.h"
#include "sim/instrument.h"
#include "sim/options.h"
#include "sim/pty_port.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace {

// Signal handlers only write a byte to a pipe the firmware loop polls.
int stopPipe[2] = {-1, -1};
int clearPipe[2] = {-1, -1};

// Runs inside a signal handler, where write is allowed but most library calls are not. Both pipes
// are non-blocking, so a full pipe makes the write fail instead of hanging the handler. That
// failure can be ignored, because bytes already waiting in the pipe carry the same request.
void notify(int fd) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
}
void requestStop(int) {
    notify(stopPipe[1]);
}
void requestClearFaults(int) {
    notify(clearPipe[1]);
}

void installSignals() {
    // The pipes must exist before the handlers are installed, since a signal arriving earlier
    // would write to descriptor -1.
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(clearPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    struct sigaction action {};
    // Restarted, so a signal never fails a write to the log or to standard output.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    action.sa_handler = requestStop;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    // The struct can be reused because sigaction copies it on the call. Flags and mask carry over
    // from the stop signals.
    action.sa_handler = requestClearFaults;
    sigaction(SIGUSR1, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    const vq::sim::ParsedOptions parsed =
        vq::sim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cout << parsed.out;
        std::cerr << parsed.err;
        return parsed.exitCode;
    }
    const vq::sim::Options& options = *parsed.options;
    try {
        if (options.exitWithParent) {
            // The parent is read before and after the death signal is armed. If it ended in
            // between, that signal would not come, but getppid then names the adopting process and
            // the simulator exits at once.
            const pid_t parent = getppid();
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) return 0;
        }
        installSignals();
        std::FILE* log = nullptr;
        if (!options.logPath.empty()) {
            log = std::fopen(options.logPath.c_str(), "ab");
            if (!log) throw std::runtime_error("cannot open log file " + options.logPath);
        }
        vq::sim::PtyPort port;
        if (!options.linkPath.empty()) port.link(options.linkPath);
        // Printed after the link is made, so a reader of this line can already open either path;
        // endl flushes it through a pipe.
        std::cout << port.slavePath() << std::endl;
        vq::sim::Instrument instrument(options.instrument);
        vq::sim::FirmwareLoop(port, instrument, options, {stopPipe[0], clearPipe[0]}, log).run();
        if (log) std::fclose(log);
    } catch (const std::exception& e) {
        std::cerr << "vq410-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
