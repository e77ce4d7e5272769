#pragma once

// The peer of the screen benchmarks: what a minimal QCustomPlot program
// does for a new pair of traces, two graphs on plain axes with everything
// as QCustomPlot makes it (two paint buffers), given new data for both
// graphs and replotted in full.

#include <qcustomplot.h>

#include <QVector>

#include <cmath>

namespace vqbench {

// 500 samples a trace, as a block holds.
inline QVector<double> traceX() {
    QVector<double> x(500);
    for (int i = 0; i < 500; ++i) x[i] = -250 + i;
    return x;
}

inline QVector<double> traceY(int phase, double amplitude = 150) {
    QVector<double> y(500);
    for (int i = 0; i < 500; ++i) y[i] = std::round(amplitude * std::sin((i + phase) / 32.0));
    return y;
}

class MinimalPlot {
public:
    explicit MinimalPlot(const QSize& size) {
        plot.addGraph();
        plot.addGraph();
        plot.graph(1)->setPen(QPen(Qt::red));
        plot.xAxis->setRange(-250, 250);
        plot.yAxis->setRange(-200, 200);
        plot.resize(size);
        plot.show();
    }

    // Both traces replaced and a full replot asked for; the paint follows in the event loop.
    void setDataAndReplot(const QVector<double>& x, const QVector<double>& y1, const QVector<double>& y2) {
        plot.graph(0)->setData(x, y1, true);
        plot.graph(1)->setData(x, y2, true);
        plot.replot();
    }

    QCustomPlot plot;
};

}  // namespace vqbench
