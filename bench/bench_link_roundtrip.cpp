// Round trip of one query through SendDSOCmd against `vq410-sim --fast`, and
// the program's own share of it: the same query written and its reply read in
// chunks with plain termios calls, as a plain client does, is the line's
// share; the difference is the program's overhead per query (target 40 us).
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/clock.h"

#include "bench_line.h"
#include "qt_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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

void BM_RawTermiosRoundTrip(benchmark::State& state) {
    const vqbench::Sim sim(true);
    const int fd = openRaw(sim.path());
    if (fd < 0) {
        state.SkipWithError("simulator not available");
        return;
    }
    for (auto _ : state) {
        if (!rawRoundTrip(fd)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_RawTermiosRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SendDSOCmdRoundTrip(benchmark::State& state) {
    const vqbench::Sim sim(true);
    vq::ErrorLog log;
    vq::CommandChannel channel(log);
    channel.applyLineSettings(QStringLiteral("19200"), sim.path());
    channel.setReplyTimeout(1000);
    if (sim.path().isEmpty() || channel.SendDSOCmd(QString::fromLatin1(kQuery)).isEmpty()) {
        state.SkipWithError("simulator not available");
        return;
    }
    for (auto _ : state) {
        const QString reply = channel.SendDSOCmd(QString::fromLatin1(kQuery));
        benchmark::DoNotOptimize(reply);
        if (!channel.LinkOk()) {
            state.SkipWithError("query timed out");
            break;
        }
    }
}
BENCHMARK(BM_SendDSOCmdRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void summary(const vqbench::RecordingReporter& results) {
    const auto* raw = results.find("BM_RawTermiosRoundTrip");
    const auto* program = results.find("BM_SendDSOCmdRoundTrip");
    if (!raw || !program) {
        std::printf("ratio to peer: not measured (the simulator did not answer)\n");
        return;
    }
    using vqbench::format;
    const double overhead = program->realTime - raw->realTime;
    std::printf("one query through SendDSOCmd %.1f us, the raw termios loop %.1f us: %.1f us over it\n",
                program->realTime, raw->realTime, overhead);
    vqbench::printSummary(
        "link_roundtrip",
        {{"query round trip", format("%.1f us", program->realTime),
          format("raw termios loop %.1f us", raw->realTime),
          vqbench::times(program->realTime / raw->realTime) + format(" (%+.1f us)", overhead), "<= +40 us"}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
