// What acquiring costs the machine: the real main window acquiring both
// channels from the simulator paced at 19200 baud, offscreen, against a plain
// termios loop asking the same simulator for the same blocks at the same
// 1200 ms tick (poll, then read what the line holds), in the same run.
//   bench_acquisition_cpu [SECONDS]   (default 15 for each)
// Wake-ups are the voluntary context switches of the whole process
// (getrusage), each one a sleep ended; CPU is user plus system time.
// Then the window acquiring the same way while File > Record records every
// block into a file in the temporary folder (on its disk, a sync a block),
// against the window acquiring alone: the CPU a block costs, the commit
// thread's included.
// Then the --fast rate: blocks a second of the window with its tick
// shortened to 1 ms against `vq410-sim --fast`, beside the plain loop asking
// back to back.

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"

#include "acquisition/live_acquisition.h"
#include "acquisition/live_view.h"
#include "link/command_channel.h"
#include "record/recording_writer.h"
#include "record_windows/live_recording.h"
#include "shell/frm_dso.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTickMs = 1200;  // the acquisition timer's period
constexpr int kFastSeconds = 3;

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
    double cpuSeconds = 0;
    long wakeUps = 0;
    double wakeUpsPerSecond() const { return seconds > 0 ? double(wakeUps) / seconds : 0; }
    double cpuMsPerBlock() const { return blocks > 0 ? 1000.0 * cpuSeconds / blocks : 0; }
    double blocksPerSecond() const { return seconds > 0 ? blocks / seconds : 0; }
};

// Counts what a span of the process costs.
class Meter {
public:
    Meter() : start_(Usage::now()) { wall_.start(); }
    Run done(int blocks) const {
        const Usage end = Usage::now();
        return {double(wall_.nsecsElapsed()) / 1e9, blocks, end.cpuSeconds - start_.cpuSeconds,
                end.wakeUps - start_.wakeUps};
    }

private:
    Usage start_;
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

// The window acquiring at its own tick, recording into `recording` when it
// is given; blocks counted as they are delivered.
bool acquireWithWindow(const QString& port, int seconds, Run& run, const QString& recording = QString()) {
    vq::FrmDSO window;
    if (!connectWindow(window, port)) return false;
    if (!recording.isEmpty() && !window.liveRecording().start(recording)) return false;
    int blocks = 0;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
    runEventLoopFor(2 * kTickMs);  // the first blocks, and everything drawn once
    blocks = 0;
    const Meter meter;
    runEventLoopFor(seconds * 1000);
    run = meter.done(blocks);
    const bool recorded = recording.isEmpty() || window.liveRecording().writer()->blockCount() >= blocks;
    window.closeUnattended();
    return recorded;
}

// The plain loop: a block each tick, the channels in turn, sleeping between.
bool acquireRaw(const QString& port, int seconds, int tickMs, Run& run) {
    const int fd = vqbench::openRawLine(port);
    if (fd < 0) return false;
    vqbench::drainLine(fd);
    int channel = 1, blocks = 0;
    QElapsedTimer clock;
    clock.start();
    const Meter meter;
    for (qint64 next = 0; clock.elapsed() < seconds * 1000; next += tickMs) {
        if (const qint64 wait = next - clock.elapsed(); wait > 0) QThread::msleep(quint64(wait));
        if (!vqbench::readBlockRaw(fd, channel)) {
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

// The window's blocks a second with the tick shortened to 1 ms.
bool fastWithWindow(const QString& port, Run& run) {
    vq::FrmDSO window;
    if (!connectWindow(window, port)) return false;
    int blocks = 0;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
    QTimer fastTick;
    fastTick.setInterval(1);
    QObject::connect(&fastTick, &QTimer::timeout, &window.liveView().live(),
                     &vq::LiveAcquisition::tmDSO_Timer);
    fastTick.start();
    runEventLoopFor(500);
    blocks = 0;
    const Meter meter;
    runEventLoopFor(kFastSeconds * 1000);
    run = meter.done(blocks);
    fastTick.stop();
    window.closeUnattended();
    return true;
}

void print(const char* what, const Run& r) {
    std::printf(
        "%s: %.1f s, %d blocks, CPU %.3f s (%.2f %% of a core, %.3f ms a block), %ld wake-ups (%.1f/s)\n",
        what, r.seconds, r.blocks, r.cpuSeconds, 100.0 * r.cpuSeconds / r.seconds, r.cpuMsPerBlock(),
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

    Run program, raw, recording, programFast, rawFast;
    QTemporaryDir recordings;
    {
        vqbench::Sim paced(false);
        if (paced.path().isEmpty()) return fail("the simulator did not start");
        if (!acquireWithWindow(paced.path(), seconds, program)) return fail("the window did not connect");
        if (!acquireWithWindow(paced.path(), seconds, recording, recordings.filePath("run.vqrec")))
            return fail("the window did not record every block");
        if (!acquireRaw(paced.path(), seconds, kTickMs, raw))
            return fail("the plain loop did not get whole blocks");
    }
    {
        vqbench::Sim fast(true);
        if (fast.path().isEmpty()) return fail("the fast simulator did not start");
        if (!fastWithWindow(fast.path(), programFast)) return fail("the window did not connect");
        if (!acquireRaw(fast.path(), kFastSeconds, 0, rawFast))
            return fail("the plain loop did not get whole blocks");
    }
    print("vq410 acquiring both channels at 19200 baud", program);
    print("vq410 acquiring both channels at 19200 baud and recording them", recording);
    print("plain termios loop, same blocks and tick", raw);
    std::printf("--fast: vq410 %.0f blocks/s, plain termios loop %.0f blocks/s\n",
                programFast.blocksPerSecond(), rawFast.blocksPerSecond());

    using vqbench::format;
    vqbench::printSummary(
        "acquisition_cpu",
        {{"wake-ups a second, acquiring at 19200 baud", format("%.1f/s", program.wakeUpsPerSecond()),
          format("termios loop %.1f/s", raw.wakeUpsPerSecond()),
          vqbench::times(program.wakeUpsPerSecond() / raw.wakeUpsPerSecond()), "<= 30/s"},
         {"CPU per block, acquiring at 19200 baud", format("%.3f ms", program.cpuMsPerBlock()),
          format("termios loop %.3f ms", raw.cpuMsPerBlock()),
          vqbench::times(program.cpuMsPerBlock() / raw.cpuMsPerBlock()), "<= 1.5x"},
         {"CPU per block, recording while acquiring at 19200 baud",
          format("%.3f ms", recording.cpuMsPerBlock()),
          format("acquiring alone %.3f ms", program.cpuMsPerBlock()),
          vqbench::times(recording.cpuMsPerBlock() / program.cpuMsPerBlock()), "<= 1.2x"},
         {"blocks a second, --fast", format("%.0f/s", programFast.blocksPerSecond()),
          format("termios loop %.0f/s", rawFast.blocksPerSecond()),
          vqbench::times(programFast.blocksPerSecond() / rawFast.blocksPerSecond()), ">= 600/s"}});
    return 0;
}
