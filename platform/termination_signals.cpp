/*
 * Carries a signal's number as one byte through a pipe to a notifier in the event loop, which
 * calls the handler there. The signals are hooked last, once the pipe and its reader exist.
 */
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace vq {
namespace {

int signalPipe[2] = {-1, -1};

extern "C" void writeSignalByte(int number) {
    const char byte = char(number);
    // A full pipe drops the byte without blocking; those already waiting still wake the notifier.
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void onTerminationSignal(std::function<void(int signalNumber)> handler) {
    // A second call keeps the first handler.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0) return;
    ::fcntl(signalPipe[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);

    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        char buffer[16];
        // SIGINT then SIGTERM read together give bytes 2 and 15, so the handler gets 15.
        const ssize_t n = ::read(signalPipe[0], buffer, sizeof buffer);
        // Signals that came together are handled as their last.
        handler(n > 0 ? int(buffer[n - 1]) : SIGTERM);
    });

    struct sigaction action {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace vq
