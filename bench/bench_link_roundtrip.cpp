// Round trip of one query through SendDSOCmd against `vq410-sim --fast`, and
// the program's own share of it: the same query written and its reply read in
// chunks with plain termios calls, as a plain client does, is the line's
// share; the difference is the program's overhead per query (target 40 us).
//   bench_link_roundtrip [RUNS]   (default 15; the median and quartiles of the runs)
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/clock.h"

#include "bench_line.h"
#include "bench_summary.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const QByteArray kQuery = "*IDN?";

// One query written and its reply read as a plain client reads a line: wait
// for the descriptor, then take everything it holds, until the line end.
bool rawRoundTrip(int fd) {
    const QByteArray line = kQuery + "\r\n";
    if (::write(fd, line.constData(), size_t(line.size())) != line.size()) return false;
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        if (std::memchr(buffer, '\n', size_t(n))) return true;
    }
}

int openRaw(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B19200);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Microseconds per query over `queries` queries; -1 when one went unanswered.
template <typename Query>
double usPerQuery(int queries, Query query) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < queries; ++i)
        if (!query()) return -1;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           queries;
}

}  // namespace

// Each run times a series of queries the plain way, then the same through
// SendDSOCmd, so that a change in the machine's load falls on both halves of
// a run. Each half talks to a simulator of its own, and the two swap from run
// to run, so that neither half keeps the quicker one.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    constexpr int kQueriesPerRun = 2000;

    const vqbench::Sim sims[2] = {vqbench::Sim(true), vqbench::Sim(true)};
    vq::ErrorLog log;
    vq::CommandChannel channel(log);
    channel.setReplyTimeout(1000);
    const auto viaChannel = [&channel] {
        const QString reply = channel.SendDSOCmd(QString::fromLatin1(kQuery));
        return channel.LinkOk() && !reply.isEmpty();
    };

    std::vector<double> rawUs, channelUs, overheadUs;
    int fd = -1;
    for (int run = 0; run < runs; ++run) {
        // The channel leaves its simulator before the plain client opens it.
        if (fd >= 0) ::close(fd);
        channel.applyLineSettings(QStringLiteral("19200"), sims[(run + 1) % 2].path());
        fd = openRaw(sims[run % 2].path());
        if (fd < 0 || !viaChannel() || !rawRoundTrip(fd)) {
            std::printf("ratio to peer: not measured (the simulator did not answer)\n");
            return 1;
        }
        const double raw = usPerQuery(kQueriesPerRun, [fd] { return rawRoundTrip(fd); });
        const double program = usPerQuery(kQueriesPerRun, viaChannel);
        if (raw < 0 || program < 0) {
            std::printf("ratio to peer: not measured (a query went unanswered)\n");
            return 1;
        }
        std::printf("run %2d: SendDSOCmd %.1f us, raw termios loop %.1f us, %+.1f us\n", run + 1, program,
                    raw, program - raw);
        rawUs.push_back(raw);
        channelUs.push_back(program);
        overheadUs.push_back(program - raw);
    }
    if (fd >= 0) ::close(fd);

    using vqbench::format;
    const vqbench::Spread raw = vqbench::spreadOf(rawUs), program = vqbench::spreadOf(channelUs),
                          overhead = vqbench::spreadOf(overheadUs);
    std::printf(
        "over %zu runs of %d queries: the program's overhead median %+.1f us, quartiles %+.1f to %+.1f, "
        "min %+.1f, max %+.1f\n",
        overhead.runs, kQueriesPerRun, overhead.median, overhead.lower, overhead.upper, overhead.min,
        overhead.max);
    vqbench::printSummary(
        "link_roundtrip",
        {{"query round trip", vqbench::withQuartiles("%.1f", program, " us"),
          "raw termios loop " + vqbench::withQuartiles("%.1f", raw, " us"),
          format("%+.1f us", overhead.median) + " (" + std::to_string(overhead.runs) + " runs: quartiles " +
              format("%+.1f", overhead.lower) + " to " + format("%+.1f us)", overhead.upper),
          "<= +40 us"}});
    return 0;
}
