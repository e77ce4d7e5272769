// The graph's enlarged view toggled in the real main window, offscreen: one
// iteration is one toggle (enlarge, then back on the next) with the layout
// done, the graph redrawn at its new size and the whole window painted.
// Target: under 16 ms, one frame.
#include "shell/enlarged_view.h"
#include "shell/frm_dso.h"

#include "qt_benchmark_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A program folder of the benchmark's own, filled with the shipped files the build put beside the program.
class ProgramFolder {
public:
    ProgramFolder() {
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.dso"), QStringLiteral("dso_*")}))
            QFile::copy(shipped.filePath(name), dir_.filePath(name));
        qputenv("VQ410_HOME", dir_.path().toLocal8Bit());
    }

private:
    QTemporaryDir dir_;
};

// Lays out, redraws and paints what the toggle changed, as the next frame would.
void drawFrame(QWidget& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents();
    window.repaint();
}

// The argument is the window's width; 0 is the size its controls ask for.
void BM_ToggleEnlargedView(benchmark::State& state) {
    ProgramFolder folder;
    vq::FrmDSO w;
    const int width = int(state.range(0));
    w.resize(width == 0 ? w.sizeHint() : QSize(width, width * 9 / 16));
    w.show();
    drawFrame(w);
    for (auto _ : state) {
        w.enlargedView().toggle();
        drawFrame(w);
    }
    if (w.enlargedView().isEnlarged()) w.enlargedView().toggle();
    state.SetLabel(QStringLiteral("%1 x %2").arg(w.width()).arg(w.height()).toStdString());
}
BENCHMARK(BM_ToggleEnlargedView)->Arg(0)->Arg(1920)->Unit(benchmark::kMillisecond);

void summary(const vqbench::RecordingReporter& results) {
    vqbench::printBudgetSummary("enlarged_view", results,
                                {{"BM_ToggleEnlargedView/0", "enlarged view toggled, window painted", 16}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
