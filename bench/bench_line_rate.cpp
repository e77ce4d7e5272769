// As fast as the line allows: blocks a second against the simulator paced at
// 19200 and 115200 baud, beside the line's limit ((1014 + 12) bytes x 10
// bits a block), for the real main window with Setup > As Fast as the Line
// Allows ticked and for vq410-cli with --rate line. While the window
// acquires, a 10 ms timer notes how late the event loop runs it: the
// window stays responsive when no event waits long.
//   bench_line_rate [SECONDS]   (default 6 for each)
// The tool's rate comes from two captures in turn, of 1 block and of 1 + N:
// their difference is N blocks, whatever the start and the read-back cost.

#include "bench_application.h"
#include "bench_cli.h"
#include "bench_summary.h"

#include "link/command_channel.h"
#include "settings/settings_fields.h"
#include "shell/frm_dso.h"
#include "shell/main_menu.h"

#include <QAction>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBauds[] = {19200, 115200};

struct WindowRun {
    double blocksPerSecond = 0;
    double largestStallMs = 0;
};

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window at the line's pace, channel 1 as it starts, connected at `baud`.
bool windowAtLinePace(const QString& port, int baud, int seconds, WindowRun& run) {
    qputenv("VQ410_COM2", port.toLocal8Bit());
    vq::FrmDSO window;
    vq::SerialSettings line = vq::serialSettings(window.settings());
    line.baudRate = QString::number(baud);
    vq::setSerialSettings(window.settings(), line);
    window.show();
    vqbench::settle();
    if (!window.menu().mnbLinePace->isChecked()) window.menu().mnbLinePace->trigger();
    window.controls().cmdStart->click();
    if (!window.channel().Connected()) return false;
    // From the first block's arrival to the last one's, so that no part of a block is counted.
    int blocks = 0;
    QElapsedTimer wall;
    qint64 firstNs = -1, lastNs = 0;
    QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&] {
        if (!wall.isValid()) return;
        lastNs = wall.nsecsElapsed();
        if (firstNs < 0) firstNs = lastNs;
        ++blocks;
    });
    runEventLoopFor(1000);  // everything drawn once
    // The event loop's lateness: each 10 ms timer's gap beyond its interval.
    QElapsedTimer sinceLast;
    double stall = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        stall = std::max(stall, double(sinceLast.nsecsElapsed()) / 1e6 - 10.0);
        sinceLast.restart();
    });
    wall.start();
    sinceLast.start();
    probe.start();
    runEventLoopFor(seconds * 1000);
    probe.stop();
    if (blocks < 3) return false;
    run.blocksPerSecond = (blocks - 1) / (double(lastNs - firstNs) / 1e9);
    run.largestStallMs = stall;
    window.menu().mnbLinePace->trigger();  // the per-user setting as it was
    window.closeUnattended();
    // The rest of the block the window left on its way, so the tool after it finds a quiet line.
    if (const int fd = vqbench::openRawLineAt(port, baud); fd >= 0) {
        vqbench::drainLine(fd, 300);
        ::close(fd);
    }
    return true;
}

// vq410-cli's blocks a second at the line's pace: a capture of 1 + n blocks
// against one of 1, each the median of three, in turn.
double cliAtLinePace(const QString& port, int baud, int seconds) {
    QTemporaryDir out;
    const int n = std::max(2, int(seconds * vqbench::lineLimitBlocksPerSecond(baud)));
    const auto capture = [&](int blocks) {
        return QStringList{QStringLiteral("--port"),
                           port,
                           QStringLiteral("--baud"),
                           QString::number(baud),
                           QStringLiteral("capture"),
                           QStringLiteral("-n"),
                           QString::number(blocks),
                           QStringLiteral("--rate"),
                           QStringLiteral("line"),
                           QStringLiteral("-o"),
                           out.filePath(QStringLiteral("c.csv"))};
    };
    std::vector<double> one, many;
    for (int i = 0; i < 3; ++i) {
        one.push_back(vqbench::cliMs(capture(1)));
        many.push_back(vqbench::cliMs(capture(1 + n)));
    }
    std::sort(one.begin(), one.end());
    std::sort(many.begin(), many.end());
    if (one[0] < 0 || many[0] < 0) return 0;
    return n / ((many[1] - one[1]) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
    vqbench::ProgramFolder folder;

    std::vector<vqbench::Row> rows;
    std::vector<vqbench::Row> stalls;
    for (const int baud : kBauds) {
        vqbench::Sim sim(false);
        if (sim.path().isEmpty()) {
            std::fprintf(stderr, "the simulator did not start\n");
            return 1;
        }
        WindowRun window;
        if (!windowAtLinePace(sim.path(), baud, seconds, window)) {
            std::fprintf(stderr, "the window did not connect at %d baud\n", baud);
            return 1;
        }
        const double tool = cliAtLinePace(sim.path(), baud, seconds);
        const double limit = vqbench::lineLimitBlocksPerSecond(baud);
        std::printf(
            "%d baud: the line's limit %.3f blocks/s; vq410 %.3f/s, vq410-cli %.3f/s; "
            "largest event-loop stall %.2f ms\n",
            baud, limit, window.blocksPerSecond, tool, window.largestStallMs);
        const double b = baud;
        const std::string peer = vqbench::format("the line's limit %.2f/s", limit);
        rows.push_back({vqbench::format("vq410, as fast as the line allows, %.0f baud", b),
                        vqbench::format("%.2f/s", window.blocksPerSecond), peer,
                        vqbench::times(window.blocksPerSecond / limit), ">= 0.95x"});
        rows.push_back({vqbench::format("vq410-cli --rate line, %.0f baud", b),
                        vqbench::format("%.2f/s", tool), peer, vqbench::times(tool / limit), ">= 0.95x"});
        stalls.push_back(
            {vqbench::format("largest event-loop stall of the window at the line's pace, %.0f baud", b),
             vqbench::format("%.1f ms", window.largestStallMs), "budget 16 ms",
             vqbench::times(window.largestStallMs / 16.0), "<= 1.00x"});
    }
    rows.insert(rows.end(), stalls.begin(), stalls.end());
    vqbench::printSummary("line_rate", rows, "ratio to the line's limit:");
    return 0;
}
