// What acquiring costs the machine: the real main window acquiring both
// channels from the simulator paced at 19200 baud against two plain termios
// loops asking the same simulator for the same blocks at the same 1200 ms
// tick, in the same run: one takes every chunk the line brings as it comes
// (poll, then read what the line holds), the other, the floor, sleeps
// through the block's time on the line and then reads it at once.
//   bench_acquisition_cpu [SECONDS]   (default 15 for each)
// On an X display (QT_QPA_PLATFORM=xcb; scripts/bench uses xvfb-run) the
// X server's CPU time is counted with each, since it puts the window's
// pictures on the screen. Wake-ups are the voluntary context switches of
// the whole process (getrusage), each one a sleep ended; CPU is user plus
// system time.
// Then the window acquiring the same way while File > Record records every
// block, against the same window acquiring alone, in turns (three spans of
// each) so that a change in the machine's load falls on both alike: the CPU
// a block costs, the commit thread's included. The recordings go to the
// temporary folder, or beside the benchmark when that folder is in memory
// (tmpfs), so that each block's sync reaches a disk as a user's would;
// VQ410_BENCH_RECORDINGS names another folder.
// Then blocks a second with Setup > As Fast as the Line Allows ticked,
// against the paced simulator at 19200 and 115200 baud, beside the line's
// limit. Last, the same against `vq410-sim --fast`, beside the plain loop
// asking back to back.

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"
#include "x_server_cpu.h"

#include "acquisition/live_acquisition.h"
#include "acquisition/live_controls.h"
#include "link/command_channel.h"
#include "record/recording_writer.h"
#include "record_windows/live_recording.h"
#include "shell/frm_dso.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTickMs = 1200;  // the acquisition timer's period
constexpr int kFastSeconds = 3;
constexpr int kLineLimitSeconds = 5;
constexpr int kTurns = 3;  // spans of recording, and of acquiring alone between them

// Blocks a second the line carries at `baud`: the request and the block, ten bits a byte.
double lineLimit(int baud) {
    return baud / (10.0 * (vq::kBlockSize + 12));
}

// Milliseconds a block takes on the line at `baud`.
int blockMs(int baud) {
    return int(1000.0 * 10.0 * vq::kBlockSize / baud);
}

struct Usage {
    double cpuSeconds = 0;
    long wakeUps = 0;
    static Usage now() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return {double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                    double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
                u.ru_nvcsw};
    }
};

struct Run {
    double seconds = 0;
    int blocks = 0;
    double cpuSeconds = 0;        // the process
    double serverCpuSeconds = 0;  // the X server, when it is counted
    long wakeUps = 0;
    double wakeUpsPerSecond() const { return seconds > 0 ? double(wakeUps) / seconds : 0; }
    double cpuMsPerBlock() const {
        return blocks > 0 ? 1000.0 * (cpuSeconds + serverCpuSeconds) / blocks : 0;
    }
    double serverMsPerBlock() const { return blocks > 0 ? 1000.0 * serverCpuSeconds / blocks : 0; }
    double blocksPerSecond() const { return seconds > 0 ? blocks / seconds : 0; }
    Run& operator+=(const Run& o) {
        seconds += o.seconds;
        blocks += o.blocks;
        cpuSeconds += o.cpuSeconds;
        serverCpuSeconds += o.serverCpuSeconds;
        wakeUps += o.wakeUps;
        return *this;
    }
};

// The X server whose time is counted, or null.
const vqbench::XServerCpu* countedServer = nullptr;

// Counts what a span of the process, and of the X server, costs.
class Meter {
public:
    Meter() : start_(Usage::now()), serverStart_(countedServer ? countedServer->seconds() : 0) {
        wall_.start();
    }
    Run done(int blocks) const {
        const Usage end = Usage::now();
        const double server = countedServer ? countedServer->seconds() - serverStart_ : 0;
        return {double(wall_.nsecsElapsed()) / 1e9, blocks, end.cpuSeconds - start_.cpuSeconds, server,
                end.wakeUps - start_.wakeUps};
    }

private:
    Usage start_;
    double serverStart_;
    QElapsedTimer wall_;
};

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window connected to the simulator behind `port`, both channels on and acquiring.
bool connectWindow(vq::FrmDSO& window, const QString& port) {
    qputenv("VQ410_COM2", port.toLocal8Bit());
    window.show();
    vqbench::settle();
    if (!window.controls().cbCh2->isChecked()) window.controls().cbCh2->click();
    window.controls().cmdStart->click();
    return window.channel().Connected();
}

// The window acquiring at its own tick; blocks counted as they are delivered.
bool acquireWithWindow(const QString& port, int seconds, Run& run) {
    vq::FrmDSO window;
    if (!connectWindow(window, port)) return false;
    int blocks = 0;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
    runEventLoopFor(2 * kTickMs);  // the first blocks, and everything drawn once
    blocks = 0;
    const Meter meter;
    runEventLoopFor(seconds * 1000);
    run = meter.done(blocks);
    window.closeUnattended();
    return true;
}

// Milliseconds of CPU the thread whose /proc/self/task folder is `task` has had.
double taskCpuMs(const QString& task) {
    QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
    if (!schedstat.open(QIODevice::ReadOnly)) return 0;
    return schedstat.readAll().split(' ').value(0).toDouble() / 1e6;  // nanoseconds on a CPU
}

// Milliseconds of CPU the thread named `name` has had, 0 when there is none.
double threadCpuMs(const QByteArray& name) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) return taskCpuMs(task);
    }
    return 0;
}

// Milliseconds of CPU the window's own thread, the process's first, has had.
double windowThreadCpuMs() {
    return taskCpuMs(QString::number(::getpid()));
}

// Recording against acquiring alone, in turns in one window.
struct InTurns {
    Run alone, recording;
    double writerMs = 0;                              // of the recording's CPU, the commit thread's
    double windowAloneMs = 0, windowRecordingMs = 0;  // the window's thread, in each
    std::vector<double> ratios;                       // recording to alone, CPU a block, each turn
};

bool recordInTurns(const QString& port, int seconds, const QString& folder, InTurns& out) {
    vq::FrmDSO window;
    if (!connectWindow(window, port)) return false;
    int blocks = 0;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
    runEventLoopFor(2 * kTickMs);  // the first blocks, and everything drawn once
    for (int turn = 0; turn < kTurns; ++turn) {
        blocks = 0;
        const double windowBefore = windowThreadCpuMs();
        const Meter alone;
        runEventLoopFor(seconds * 1000);
        const Run a = alone.done(blocks);
        const double windowAloneMs = windowThreadCpuMs() - windowBefore;

        const QString path = QStringLiteral("%1/run-%2.vqrec").arg(folder).arg(turn);
        if (!window.liveRecording().start(path)) return false;
        runEventLoopFor(2 * kTickMs);  // the recording's first blocks
        blocks = 0;
        const double writerBefore = threadCpuMs("vq410-record");
        const double windowRecordingBefore = windowThreadCpuMs();
        const Meter recording;
        runEventLoopFor(seconds * 1000);
        const Run r = recording.done(blocks);
        const double writerMs = threadCpuMs("vq410-record") - writerBefore;
        const double windowRecordingMs = windowThreadCpuMs() - windowRecordingBefore;
        const bool everyBlock = window.liveRecording().writer()->blockCount() >= blocks;
        window.liveRecording().stop(true);
        QFile::remove(path);
        if (!everyBlock) return false;

        out.alone += a;
        out.recording += r;
        out.writerMs += writerMs;
        out.windowAloneMs += windowAloneMs;
        out.windowRecordingMs += windowRecordingMs;
        out.ratios.push_back(r.cpuMsPerBlock() / a.cpuMsPerBlock());
    }
    window.closeUnattended();
    return true;
}

// Where the recordings go: on a disk, as a user's would be.
QString recordingsFolder(const QTemporaryDir& temporary) {
    if (qEnvironmentVariableIsSet("VQ410_BENCH_RECORDINGS"))
        return qEnvironmentVariable("VQ410_BENCH_RECORDINGS");
    constexpr long kTmpfs = 0x01021994;
    struct statfs fs {};
    if (statfs(QFile::encodeName(temporary.path()).constData(), &fs) == 0 && long(fs.f_type) == kTmpfs)
        return QCoreApplication::applicationDirPath();
    return temporary.path();
}

// The plain loop: a block each tick, the channels in turn, sleeping between;
// after each request asleep for `asleepMs` first.
bool acquireRaw(const QString& port, int seconds, int tickMs, Run& run, int asleepMs = 0) {
    const int fd = vqbench::openRawLine(port);
    if (fd < 0) return false;
    vqbench::drainLine(fd);
    int channel = 1, blocks = 0;
    QElapsedTimer clock;
    clock.start();
    const Meter meter;
    for (qint64 next = 0; clock.elapsed() < seconds * 1000; next += tickMs) {
        if (const qint64 wait = next - clock.elapsed(); wait > 0) QThread::msleep(quint64(wait));
        if (!vqbench::readBlockRaw(fd, channel, asleepMs)) {
            ::close(fd);
            return false;
        }
        ++blocks;
        channel = 3 - channel;
    }
    run = meter.done(blocks);
    ::close(fd);
    return true;
}

// The window's blocks a second with Setup > As Fast as the Line Allows
// ticked, as a user ticks it, for `seconds`.
bool asFastAsTheLineAllows(const QString& port, int seconds, Run& run) {
    vq::FrmDSO window;
    if (!connectWindow(window, port)) return false;
    int blocks = 0;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
    window.menu().mnbLinePace->trigger();
    // From the first block's end on, so that the span holds whole blocks only.
    QEventLoop first;
    const auto firstIn =
        QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, &first, &QEventLoop::quit);
    QTimer::singleShot(5000, &first, &QEventLoop::quit);
    first.exec();
    QObject::disconnect(firstIn);
    blocks = 0;
    const Meter meter;
    runEventLoopFor(seconds * 1000);
    run = meter.done(blocks);
    window.menu().mnbLinePace->trigger();  // the per-user setting back as it was
    window.closeUnattended();
    return true;
}

void print(const char* what, const Run& r) {
    std::printf(
        "%s: %.1f s, %d blocks, CPU %.3f s + X server %.3f s (%.2f %% of a core, %.3f ms a block, of which "
        "X server %.3f), %ld wake-ups (%.1f/s)\n",
        what, r.seconds, r.blocks, r.cpuSeconds, r.serverCpuSeconds,
        100.0 * (r.cpuSeconds + r.serverCpuSeconds) / r.seconds, r.cpuMsPerBlock(), r.serverMsPerBlock(),
        r.wakeUps, r.wakeUpsPerSecond());
}

int fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    vqbench::ProgramFolder folder;
    const vqbench::XServerCpu server;
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    if (onX && !server.available()) return fail("the X server's CPU time cannot be read");
    if (onX) countedServer = &server;
    const char* where = onX ? "on an X display, X server counted" : "offscreen";

    Run program, raw, floor;
    InTurns turns;
    const QTemporaryDir temporary;
    const QString recordings = recordingsFolder(temporary);
    {
        vqbench::Sim paced(false);
        if (paced.path().isEmpty()) return fail("the simulator did not start");
        if (!acquireWithWindow(paced.path(), seconds, program)) return fail("the window did not connect");
        if (!recordInTurns(paced.path(), seconds, recordings, turns))
            return fail("the window did not record every block");
        if (!acquireRaw(paced.path(), seconds, kTickMs, raw))
            return fail("the plain loop did not get whole blocks");
        if (!acquireRaw(paced.path(), seconds, kTickMs, floor, blockMs(19200) + 10))
            return fail("the sleeping loop did not get whole blocks");
    }
    const int bauds[] = {19200, 115200};
    Run line[2];
    for (int i = 0; i < 2; ++i) {
        if (!folder.setBaud(bauds[i])) return fail("the setup's baud rate could not be set");
        vqbench::Sim paced(false);
        if (paced.path().isEmpty()) return fail("the simulator did not start");
        if (!asFastAsTheLineAllows(paced.path(), kLineLimitSeconds, line[i]))
            return fail("the window did not connect");
    }
    if (!folder.setBaud(19200)) return fail("the setup's baud rate could not be set");
    Run programFast, rawFast;
    {
        vqbench::Sim fast(true);
        if (fast.path().isEmpty()) return fail("the fast simulator did not start");
        if (!asFastAsTheLineAllows(fast.path(), kFastSeconds, programFast))
            return fail("the window did not connect");
        if (!acquireRaw(fast.path(), kFastSeconds, 0, rawFast))
            return fail("the plain loop did not get whole blocks");
    }
    std::printf("%s\n", onX ? "on an X display; the X server's CPU time is counted with each"
                            : "offscreen; no X server to count");
    print("vq410 acquiring both channels at 19200 baud", program);
    print("vq410 acquiring both channels at 19200 baud, in turns with recording", turns.alone);
    print("vq410 acquiring both channels at 19200 baud and recording them", turns.recording);
    const auto [least, most] = std::minmax_element(turns.ratios.begin(), turns.ratios.end());
    const auto perBlock = [](double ms, const Run& r) { return ms / std::max(1, r.blocks); };
    std::printf(
        "recordings in %s; of recording's CPU the commit thread %.3f ms a block; the window's thread %.3f ms "
        "a block, %.3f acquiring alone; the turns %.2fx to %.2fx\n",
        qPrintable(recordings), perBlock(turns.writerMs, turns.recording),
        perBlock(turns.windowRecordingMs, turns.recording), perBlock(turns.windowAloneMs, turns.alone),
        *least, *most);
    print("plain termios loop taking every chunk, same blocks and tick", raw);
    print("plain termios loop asleep through each block (the floor), same blocks and tick", floor);
    for (int i = 0; i < 2; ++i)
        std::printf("as fast as the line allows at %d baud: vq410 %.2f blocks/s, the line's limit %.2f/s\n",
                    bauds[i], line[i].blocksPerSecond(), lineLimit(bauds[i]));
    std::printf(
        "--fast simulator, as fast as the line allows: vq410 %.0f blocks/s, plain termios loop %.0f "
        "blocks/s\n",
        programFast.blocksPerSecond(), rawFast.blocksPerSecond());

    using vqbench::format;
    const std::string cpuFigure = std::string("CPU per block at 19200 baud, ") + where;
    const auto lineRow = [&](int i) {
        return vqbench::Row{"as fast as the line allows, " + std::to_string(bauds[i]) + " baud",
                            format("%.2f blocks/s", line[i].blocksPerSecond()),
                            format("the line's limit %.2f/s", lineLimit(bauds[i])),
                            vqbench::times(line[i].blocksPerSecond() / lineLimit(bauds[i])), ">= 0.95x"};
    };
    vqbench::printSummary(
        "acquisition_cpu",
        {{"wake-ups a second, acquiring at 19200 baud", format("%.1f/s", program.wakeUpsPerSecond()),
          format("termios loop taking every chunk %.1f/s", raw.wakeUpsPerSecond()),
          vqbench::times(program.wakeUpsPerSecond() / raw.wakeUpsPerSecond()), "<= 30/s"},
         {cpuFigure, format("%.3f ms", program.cpuMsPerBlock()),
          format("termios loop taking every chunk %.3f ms", raw.cpuMsPerBlock()),
          vqbench::times(program.cpuMsPerBlock() / raw.cpuMsPerBlock()), "<= 1.5x"},
         {cpuFigure, format("%.3f ms", program.cpuMsPerBlock()),
          format("termios loop asleep through the block %.3f ms", floor.cpuMsPerBlock()),
          vqbench::times(program.cpuMsPerBlock() / floor.cpuMsPerBlock()), "<= 3x"},
         {std::string("CPU per block, recording while acquiring at 19200 baud, ") + where,
          format("%.3f ms", turns.recording.cpuMsPerBlock()),
          format("acquiring alone in turns %.3f ms", turns.alone.cpuMsPerBlock()),
          vqbench::times(turns.recording.cpuMsPerBlock() / turns.alone.cpuMsPerBlock()), "<= 1.2x"},
         lineRow(0),
         lineRow(1),
         {"blocks a second, --fast simulator, as fast as the line allows",
          format("%.0f/s", programFast.blocksPerSecond()),
          format("termios loop back to back %.0f/s", rawFast.blocksPerSecond()),
          vqbench::times(programFast.blocksPerSecond() / rawFast.blocksPerSecond()), ">= 600/s"}});
    return 0;
}
