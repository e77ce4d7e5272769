// A saved waveform loaded onto the graph in the real main window, as the
// user does it: Load pressed and the waveform browser painted, the saved
// waveform chosen in its list and the browser painted with its picture and
// description, OK pressed and the graph painted with both curves. The
// waveform is one saved through the Save dialog from the simulator's blocks;
// the overlays are removed between loads. The first load builds the browser.
// Budget: 20 ms a load, the three steps together.
//   bench_overlay_load [LOADS]   (default 15 after the first)

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"
#include "bench_waveforms.h"

#include "files/frm_load.h"
#include "platform/graph.h"
#include "shell/frm_dso.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kBudgetMs = 20;

struct LoadTimes {
    double toBrowser = -1;  // Load pressed to the browser painted
    double toPreview = -1;  // the waveform chosen to the browser painted with its preview
    double toGraph = -1;    // OK pressed to the graph painted with the curves
    double total() const {
        return toBrowser < 0 || toPreview < 0 || toGraph < 0 ? -1 : toBrowser + toPreview + toGraph;
    }
};

LoadTimes load(vq::FrmDSO& window, const QString& fileName) {
    vqbench::settle();
    auto& app = vqbench::BenchApplication::instance();
    LoadTimes t;
    QElapsedTimer clock;
    enum class Step { Browser, Preview, Graph, Done } step = Step::Browser;
    const auto browser = [] { return qobject_cast<vq::FrmLoad*>(QApplication::activeModalWidget()); };
    app.watchPaint(nullptr, {});
    app.addPaintWatch(vqbench::inWindowNamed(QStringLiteral("frmLoad")), [&] {
        if (step == Step::Browser) {
            t.toBrowser = vqbench::msSince(clock);
            step = Step::Preview;
            QTimer::singleShot(0, [&] {
                vq::FrmLoad* dialog = browser();
                const QList<QListWidgetItem*> items =
                    dialog ? dialog->fileCSV->findItems(fileName, Qt::MatchExactly)
                           : QList<QListWidgetItem*>();
                if (items.isEmpty()) {
                    if (dialog) dialog->reject();
                    return;
                }
                clock.restart();
                dialog->fileCSV->setCurrentItem(items.first());
            });
        } else if (step == Step::Preview) {
            t.toPreview = vqbench::msSince(clock);
            step = Step::Graph;
            QTimer::singleShot(0, [&] {
                clock.restart();
                if (vq::FrmLoad* dialog = browser()) dialog->cmdOK->click();
            });
        }
    });
    app.addPaintWatch(window.controls().graphDSO, [&] {
        if (step != Step::Graph) return;
        t.toGraph = vqbench::msSince(clock);
        step = Step::Done;
    });
    QTimer::singleShot(3000, [&] {
        if (auto* dialog = browser()) dialog->reject();
    });
    clock.start();
    window.controls().cmdLoad->click();
    // The graph is painted once the browser has gone, in the event loop.
    for (int i = 0; i < 100 && step == Step::Graph; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    app.watchPaint(nullptr, {});
    window.controls().cmdRemove->click();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of the benchmark's own holding the program folder, as a user's
    // does: the browser's folder tree starts at the home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    vqbench::BenchApplication app(argc, argv);
    const int loads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    vqbench::ProgramFolder folder(home.path());
    vqbench::Sim sim(true);
    vq::FrmDSO window;
    window.show();
    vqbench::settle();
    // The saved waveform lies in the program folder, where the browser opens.
    const QString saved = QDir(qEnvironmentVariable("VQ410_HOME")).filePath(QStringLiteral("run1.png"));
    if (sim.path().isEmpty() || !vqbench::acquireBothChannels(window, sim.path()) ||
        vqbench::save(window, saved).total() < 0) {
        std::fprintf(stderr, "no waveform could be saved from the simulator's blocks\n");
        return 1;
    }
    window.channel().StopAcq();

    std::vector<LoadTimes> times;
    for (int i = 0; i <= loads; ++i) {
        times.push_back(load(window, QStringLiteral("run1.inf")));
        if (times.back().total() < 0) {
            std::fprintf(stderr, "load %d was not painted to its end\n", i + 1);
            return 1;
        }
    }
    window.closeUnattended();

    std::vector<double> later;
    for (std::size_t i = 1; i < times.size(); ++i) later.push_back(times[i].total());
    const vqbench::Spread s = vqbench::spreadOf(later);
    const LoadTimes& f = times[0];
    std::printf(
        "first load %.2f ms (browser %.2f, preview %.2f, graph %.2f); %zu loads after it: median %.2f ms "
        "(quartiles %.2f-%.2f)\n",
        f.total(), f.toBrowser, f.toPreview, f.toGraph, s.runs, s.median, s.lower, s.upper);
    using vqbench::format;
    vqbench::printSummary(
        "overlay_load",
        {{"saved waveform onto the graph, first: browser, preview, graph painted",
          format("%.2f ms", f.total()), format("budget %g ms", kBudgetMs),
          vqbench::times(f.total() / kBudgetMs), "<= 1.00x"},
         {"saved waveform onto the graph, later loads", vqbench::withQuartiles("%.2f", s, " ms"),
          format("budget %g ms", kBudgetMs), vqbench::times(s.median / kBudgetMs), "<= 1.00x"}},
        "ratio to budget:");
    return 0;
}
