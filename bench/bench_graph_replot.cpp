// Drawing one live trace: 500 points handed to the graph, then one full replot.
#include "platform/graph.h"

#include "qt_benchmark_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QVector<double> traceX() {
    QVector<double> x(500);
    for (int i = 0; i < 500; ++i) x[i] = -250 + i;
    return x;
}

QVector<double> traceY(int phase) {
    QVector<double> y(500);
    for (int i = 0; i < 500; ++i) y[i] = std::round(150 * std::sin((i + phase) / 32.0));
    return y;
}

struct ShownGraph {
    vq::Graph graph;
    ShownGraph() {
        graph.resize(800, 500);
        graph.show();
        QApplication::processEvents();
    }
};

// One trace replaced and the graph replotted; the argument is how many traces are on screen.
void BM_SetPlotDataAndReplot(benchmark::State& state) {
    ShownGraph g;
    const QVector<double> x = traceX();
    if (state.range(0) > 1) g.graph.setPlotData(2, x, traceY(90));
    const QVector<double> y1 = traceY(0), y2 = traceY(40);
    bool odd = false;
    for (auto _ : state) {
        g.graph.setPlotData(1, x, odd ? y1 : y2);
        g.graph.replotNow();
        odd = !odd;
    }
}
BENCHMARK(BM_SetPlotDataAndReplot)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SetPlotDataOnly(benchmark::State& state) {
    vq::Graph graph;
    const QVector<double> x = traceX(), y = traceY(0);
    for (auto _ : state) graph.setPlotData(1, x, y);
}
BENCHMARK(BM_SetPlotDataOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

VQ_QT_BENCHMARK_MAIN()
