// The command console opened from the Tools menu of the real main window, to
// the console painted: the first opening builds it and reads and parses the
// shipped "dso.cmd", fills the tree and lays it out; later openings show it
// again. Each opening is closed with its Close button once painted. Budget:
// 10 ms each.
//   bench_console [OPENINGS]   (default 15 after the first)

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"

#include "shell/frm_dso.h"
#include "shell/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kBudgetMs = 10;

// Milliseconds from the menu choice to the console painted; the console is
// then closed. -1 when it was not painted within two seconds.
double openConsole(vq::FrmDSO& window) {
    vqbench::settle();
    auto& app = vqbench::BenchApplication::instance();
    QElapsedTimer clock;
    double painted = -1;
    app.watchPaint(nullptr, {});
    app.addPaintWatch(vqbench::inWindowNamed(QStringLiteral("frmCmd")), [&] {
        if (painted >= 0) return;
        painted = vqbench::msSince(clock);
        // The console is modal: it is closed from inside its own loop.
        QTimer::singleShot(0, [] {
            if (auto* console = qobject_cast<QDialog*>(QApplication::activeModalWidget())) console->reject();
        });
    });
    QTimer::singleShot(2000, [] {
        if (auto* console = qobject_cast<QDialog*>(QApplication::activeModalWidget())) console->reject();
    });
    clock.start();
    window.menu().mnbCmd->trigger();
    app.watchPaint(nullptr, {});
    return painted;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    vqbench::ProgramFolder folder;
    vq::FrmDSO window;
    window.show();
    vqbench::settle();

    const double first = openConsole(window);
    std::vector<double> later;
    for (int i = 0; i < openings && first >= 0; ++i) later.push_back(openConsole(window));
    window.closeUnattended();
    if (first < 0 || std::find(later.begin(), later.end(), -1.0) != later.end()) {
        std::fprintf(stderr, "the console was not painted\n");
        return 1;
    }

    const vqbench::Spread s = vqbench::spreadOf(later);
    std::printf(
        "first opening %.2f ms; %zu openings after it: median %.2f ms (quartiles %.2f-%.2f, max %.2f)\n",
        first, s.runs, s.median, s.lower, s.upper, s.max);
    using vqbench::format;
    vqbench::printSummary(
        "console",
        {{"command console, first opening, to the console painted", format("%.2f ms", first),
          format("budget %g ms", kBudgetMs), vqbench::times(first / kBudgetMs), "<= 1.00x"},
         {"command console, later openings, to the console painted", vqbench::withQuartiles("%.2f", s, " ms"),
          format("budget %g ms", kBudgetMs), vqbench::times(s.median / kBudgetMs), "<= 1.00x"}},
        "ratio to budget:");
    return 0;
}
