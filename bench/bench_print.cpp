// File > Print to a PDF file: from the click to the file closed, with the
// graph restyled, pictured at print size and put back. The budget is 300 ms.
#include "acquisition/live_snapshot.h"
#include "files/printing.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/graph.h"

#include "qt_benchmark_main.h"
#include "test_dialog_host.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using Host = vq::test::RecordingHost;

vq::LiveSnapshot shownScales() {
    vq::LiveSnapshot live;
    live.voltsDiv = {QStringLiteral("1.000 V"), QStringLiteral("1.000 V")};
    live.timeDiv = QStringLiteral("500.0 us");
    return live;
}

// Returns 500 sine samples rounded to whole numbers and fills x with -250 to 249. The period
// counts samples, so 200 gives two and a half cycles; with amplitude 150, i = 50 gives x = -200
// and y = 150.
QVector<double> trace(double amplitude, double period, QVector<double>* x) {
    QVector<double> y(500);
    x->resize(500);
    for (int i = 0; i < 500; ++i) {
        (*x)[i] = -250 + i;
        y[i] = std::round(amplitude * std::sin(i * 2 * M_PI / period));
    }
    return y;
}

void BM_PrintPageToPdf(benchmark::State& state) {
    vq::ErrorLog log;
    // The installed pointer refers to a local, so it has to be cleared before this function
    // returns.
    vq::ErrorLog::install(&log);
    vq::CommandChannel channel(log);
    Host host;
    vq::Graph graph;
    graph.resize(800, 500);
    QVector<double> x;
    // Both calls write the same positions into x, so the two channels share one axis.
    const QVector<double> y1 = trace(150, 200, &x), y2 = trace(80, 125, &x);
    graph.setPlotData(1, x, y1);
    graph.setPlotData(2, x, y2);
    graph.show();
    // Handles the events queued by show() here, outside the timed loop.
    QApplication::processEvents();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    vq::Printing printing(channel, host,
                          {graph, shownScales, [](vq::Message) { return QStringLiteral("CH1 :"); },
                           [] { return QStringLiteral("VELNOR Digitizing Oscilloscope VQ-410"); }},
                          vq::defaultPrinterChoice({}, {}, pdf));
    vq::dialogs::ScopedAnswers answers;
    // Answers each message question with true, so no iteration waits for a user.
    answers.answerMessages([](QWidget*, const vq::dialogs::MessageQuestion&) { return true; });
    for (auto _ : state) printing.cmdPrint_Click();
    // SkipWithError does not return, so the log is still uninstalled below.
    if (!log.text().isEmpty()) state.SkipWithError(qPrintable(log.text()));
    // Each iteration prints to the same path, so this is the size of the file left after the last
    // one.
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    vq::ErrorLog::install(nullptr);
}
// Wall-clock time also counts waiting, such as on the disk, which CPU time would miss.
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void summary(const vqbench::RecordingReporter& results) {
    vqbench::printBudgetSummary("print", results, {{"BM_PrintPageToPdf", "File > Print to PDF", 300}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
