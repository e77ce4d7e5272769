// Round trip of one query through SendDSOCmd against `vq410-sim --fast`, and
// the program's own share of it: the same query written and read with plain
// termios calls is the line's share; the difference is the adapter's overhead.
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/clock.h"

#include "qt_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QByteArray kQuery = "*IDN?";

QString simProgram() {
    const QString fromEnv = qEnvironmentVariable("VQ410_SIM");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vq410-sim");
}

struct Sim {
    QProcess process;
    QString path;
    Sim() {
        process.start(simProgram(), {QStringLiteral("--fast"), QStringLiteral("--exit-with-parent")});
        if (!process.waitForStarted(5000)) return;
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {
        }
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Sim() {
        process.terminate();
        if (!process.waitForFinished(3000)) process.kill();
    }
};

// One query written and its reply read with bare system calls.
bool rawRoundTrip(int fd) {
    const QByteArray line = kQuery + "\r\n";
    if (::write(fd, line.constData(), size_t(line.size())) != line.size()) return false;
    char c = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
        if (::read(fd, &c, 1) == 1 && c == '\n') return true;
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

// Median raw round trip in microseconds, the line's own share.
double rawBaselineUs(const QString& path, int samples) {
    const int fd = openRaw(path);
    if (fd < 0) return 0;
    std::vector<double> us;
    QElapsedTimer t;
    for (int i = 0; i < samples; ++i) {
        t.start();
        if (!rawRoundTrip(fd)) break;
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    ::close(fd);
    if (us.empty()) return 0;
    std::nth_element(us.begin(), us.begin() + qsizetype(us.size() / 2), us.end());
    return us[us.size() / 2];
}

void BM_RawTermiosRoundTrip(benchmark::State& state) {
    Sim sim;
    const int fd = openRaw(sim.path);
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
BENCHMARK(BM_RawTermiosRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_SendDSOCmdRoundTrip(benchmark::State& state) {
    Sim rawSim;
    const double lineUs = rawBaselineUs(rawSim.path, 300);
    Sim sim;
    vq::ErrorLog log;
    vq::CommandChannel channel(log);
    channel.applyLineSettings(QStringLiteral("19200"), sim.path);
    channel.setReplyTimeout(1000);
    if (sim.path.isEmpty() || channel.SendDSOCmd(QString::fromLatin1(kQuery)).isEmpty()) {
        state.SkipWithError("simulator not available");
        return;
    }
    QElapsedTimer total;
    total.start();
    for (auto _ : state) {
        const QString reply = channel.SendDSOCmd(QString::fromLatin1(kQuery));
        benchmark::DoNotOptimize(reply);
        if (!channel.LinkOk()) {
            state.SkipWithError("query timed out");
            break;
        }
    }
    const double perCallUs =
        double(total.nsecsElapsed()) / 1000.0 / double(std::max<int64_t>(1, state.iterations()));
    state.counters["line_us"] = lineUs;
    state.counters["overhead_us"] = perCallUs - lineUs;
}
BENCHMARK(BM_SendDSOCmdRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

VQ_QT_BENCHMARK_MAIN()
