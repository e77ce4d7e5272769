// "Load" of one saved waveform onto the graph: both files read and checked,
// both curves drawn and the graph replotted. The figure to keep is under 20 ms.
#include "files/overlays.h"
#include "files/saved_waveform.h"
#include "platform/graph.h"

#include "qt_benchmark_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A two-channel waveform of 500 samples in the stored format.
struct SavedFiles {
    QTemporaryDir dir;
    QString inf = dir.filePath("run1.inf");
    SavedFiles() {
        QByteArray csv = "Channel 1,Channel 2\r\n";
        for (int i = 0; i < 500; ++i)
            csv += QByteArray::number(int(std::lround(150 * std::sin(i / 32.0)))) + ',' +
                   QByteArray::number(i % 100 < 50 ? -25 : 25) + "\r\n";
        writeText(dir.filePath("run1.csv"), csv);
        writeText(inf, (dir.filePath("run1.png") + "\r\n" + dir.filePath("run1.csv") +
                        "\r\nAnn\r\nsine\r\n0.33\r\n-1.25\r\n1.000 V\r\n500.0 mV\r\n0\r\n")
                           .toUtf8());
    }
};

void BM_LoadSavedWaveformOntoTheGraph(benchmark::State& state) {
    SavedFiles files;
    vq::Graph graph;
    graph.resize(800, 500);
    graph.show();
    QApplication::processEvents();
    for (auto _ : state) {
        const vq::WaveformDescription d =
            vq::parseDescription(vq::readSavedFile(files.inf, vq::kMaxDescriptionBytes));
        const auto samples = vq::parseSavedSamples(
            vq::readSavedFile(vq::besideDescription(files.inf, "csv"), vq::kMaxDataBytes), d);
        vq::drawOverlays(graph, d, samples, true, true);
        graph.replotNow();
        vq::cmdRemove_Click(graph);
    }
}
BENCHMARK(BM_LoadSavedWaveformOntoTheGraph)->Unit(benchmark::kMillisecond);

void summary(const vqbench::RecordingReporter& results) {
    vqbench::printBudgetSummary(
        "overlay_load", results,
        {{"BM_LoadSavedWaveformOntoTheGraph", "saved waveform loaded onto the graph", 20}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
