// Live traces: from a block's last byte to its trace on screen, and how many
// blocks a second the acquisition keeps up with against the simulator.
#include "acquisition/channel_positions.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/trace_state.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/protocol.h"
#include "platform/graph.h"
#include "platform/text_box.h"
#include "platform/ticker.h"

#include "qt_benchmark_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QString simProgram() {
    const QString fromEnv = qEnvironmentVariable("VQ410_SIM");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vq410-sim");
}

QByteArray sineBlock(int phase) {
    QByteArray block(vq::kBlockSize, '\0');
    for (int k = 0; k < vq::kSampleCount; ++k) {
        const auto v = quint16(qint16(std::lround(150 * std::sin((k + phase) / 32.0))));
        block[vq::kHeaderSize + 2 * k] = char(v >> 8);
        block[vq::kHeaderSize + 2 * k + 1] = char(v & 0xFF);
    }
    return block;
}

// The live acquisition with the controls it draws into, shown offscreen.
struct LiveScreen {
    vq::ErrorLog log;
    vq::CommandChannel channel{log};
    vq::TraceState traces;
    vq::ChannelPositions positions;
    QWidget window;
    vq::Graph* graph = new vq::Graph(&window);
    vq::TextBox* txtMsg = new vq::TextBox(&window);
    QPushButton* cmdRunStop = new QPushButton(QStringLiteral("Stop"), &window);
    vq::LiveAcquisition live{channel, *graph, *txtMsg, *cmdRunStop, traces, positions, [](vq::Message m) {
                                 return QString::number(int(m));
                             }};
    LiveScreen() {
        graph->setGeometry(0, 0, 800, 500);
        txtMsg->setGeometry(0, 500, 800, 100);
        window.resize(800, 600);
        window.show();
        QApplication::processEvents();
    }
};

// Decode, plot, replot, the message box text and the repaint of one delivered block.
void BM_BlockToTrace(benchmark::State& state) {
    LiveScreen s;
    s.positions.setPosition(1, 0.5);
    const QByteArray blocks[] = {sineBlock(0), sineBlock(40)};
    int i = 0;
    for (auto _ : state) {
        s.live.DataReady(1, blocks[i ^= 1]);
        // The window's repaint of the new trace and text runs in the event loop.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BlockToTrace)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Blocks drawn per second against vq410-sim --fast, the tick shortened to 1 ms.
void BM_BlocksPerSecond(benchmark::State& state) {
    LiveScreen s;
    QProcess sim;
    sim.start(simProgram(), {QStringLiteral("--fast"), QStringLiteral("--exit-with-parent")});
    if (!sim.waitForStarted(5000)) {
        state.SkipWithError("vq410-sim did not start");
        return;
    }
    while (!sim.canReadLine() && sim.waitForReadyRead(5000)) {
    }
    s.channel.applyLineSettings(QStringLiteral("19200"), QString::fromLocal8Bit(sim.readLine()).trimmed());
    s.traces.ChannelOn = {true, true};

    vq::Ticker fastTick(1);
    QObject::connect(&fastTick, &vq::Ticker::tick, &s.live, &vq::LiveAcquisition::tmDSO_Timer);
    qint64 blocks = 0;
    QObject::connect(&s.channel, &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
    double seconds = 0;
    fastTick.setEnabled(true);
    for (auto _ : state) {
        const qint64 before = blocks;
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        seconds += t.elapsed() / 1000.0;
        state.SetIterationTime(t.elapsed() / 1000.0);
        benchmark::DoNotOptimize(blocks - before);
    }
    fastTick.setEnabled(false);
    state.counters["blocks_per_s"] = seconds > 0 ? blocks / seconds : 0;
    sim.terminate();
    if (!sim.waitForFinished(3000)) sim.kill();
}
BENCHMARK(BM_BlocksPerSecond)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

VQ_QT_BENCHMARK_MAIN()
