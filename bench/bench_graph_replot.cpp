// Drawing a live trace: one channel's 500 points handed to the graph, both
// channels shown, until the graph is on screen (the graph alone, without the
// window), as each block does; the traces are drawn once a frame, with no
// second replot forced after the graph's own. Against a minimal QCustomPlot
// program's full replot of 2 x 500 points at the same size, in the same run.
#include "platform/graph.h"

#include "peer_minimal_plot.h"
#include "qt_benchmark_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

const QSize kGraphSize(800, 500);

// One timed frame; false when it never reached the screen.
// One timed frame; false when it never reached the screen.
bool timeFrame(benchmark::State& state, QWidget& widget, const std::function<void()>& change) {
    const double ms = vqbench::msToScreen(widget, change);
    if (ms < 0) {
        state.SkipWithError("the graph was not painted");
        return false;
    }
    state.SetIterationTime(ms / 1000);
    return true;
}

void BM_GraphOneTraceToScreen(benchmark::State& state) {
    vq::Graph graph;
    graph.resize(kGraphSize);
    graph.show();
    QApplication::processEvents();
    const QVector<double> x = vqbench::traceX();
    const QVector<double> y[2][2] = {{vqbench::traceY(0), vqbench::traceY(40)},
                                     {vqbench::traceY(90, 80), vqbench::traceY(130, 80)}};
    graph.setPlotData(2, x, y[1][0]);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const int channel = frame % 2;  // the channels take turns, as their blocks do
        if (!timeFrame(state, graph, [&] { graph.setPlotData(channel + 1, x, y[channel][(frame / 2) % 2]); }))
            break;
    }
}
BENCHMARK(BM_GraphOneTraceToScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MinimalQCustomPlotToScreen(benchmark::State& state) {
    vqbench::MinimalPlot peer(kGraphSize);
    QApplication::processEvents();
    const QVector<double> x = vqbench::traceX();
    const QVector<double> y[2][2] = {{vqbench::traceY(0), vqbench::traceY(40)},
                                     {vqbench::traceY(90, 80), vqbench::traceY(130, 80)}};
    int odd = 0;
    for (auto _ : state) {
        odd ^= 1;
        if (!timeFrame(state, peer.plot, [&] { peer.setDataAndReplot(x, y[0][odd], y[1][odd]); })) break;
    }
}
BENCHMARK(BM_MinimalQCustomPlotToScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The data handed over alone, without drawing.
void BM_SetPlotDataOnly(benchmark::State& state) {
    vq::Graph graph;
    const QVector<double> x = vqbench::traceX(), y = vqbench::traceY(0);
    for (auto _ : state) graph.setPlotData(1, x, y);
}
BENCHMARK(BM_SetPlotDataOnly)->Unit(benchmark::kMicrosecond);

void summary(const vqbench::RecordingReporter& results) {
    const auto* graph = results.find("BM_GraphOneTraceToScreen");
    const auto* peer = results.find("BM_MinimalQCustomPlotToScreen");
    if (!graph || !peer) {
        std::printf("ratio to peer: not measured\n");
        return;
    }
    using vqbench::format;
    vqbench::printSummary("graph_replot",
                          {{"one trace of two to screen, the graph alone", format("%.0f us", graph->realTime),
                            format("minimal QCustomPlot %.0f us", peer->realTime),
                            vqbench::times(graph->realTime / peer->realTime), "-"}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
