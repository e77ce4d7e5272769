// The Language menu on the real main window, from the choice to the window
// painted in the new language: the caption files read, the captions applied
// to the main window and to every dialog (each built first, as once opened),
// the window laid out again and painted. The first switch to Chinese is timed
// on its own, since it is the first to need the Chinese fonts; then switches
// between Russian and Chinese. Budget: 20 ms each.
//   bench_captions [SWITCHES]   (default 20 after the first)

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"

#include "language/localisation.h"
#include "link/error_log.h"
#include "shell/frm_dso.h"
#include "shell/main_menu.h"

#include <QAction>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kBudgetMs = 20;
constexpr int kChinese = 2, kRussian = 4;  // the Language menu's entries, from 1

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int switches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    vqbench::ProgramFolder folder;
    vq::FrmDSO window;
    window.show();
    for (vq::WindowId id : vq::unloadOrder()) window.windows().window(id);
    vqbench::settle();

    const auto choose = [&window](int language) {
        return vqbench::msToScreen(window,
                                   [&window, language] { window.menu().mnbLA[language - 1]->trigger(); });
    };
    const double first = choose(kChinese);
    std::vector<double> later;
    for (int i = 0; i < switches; ++i) later.push_back(choose(i % 2 ? kChinese : kRussian));
    const bool failed =
        window.errorLog().text().contains(QStringLiteral("Load")) || first < 0 ||
        std::find_if(later.begin(), later.end(), [](double ms) { return ms < 0; }) != later.end();
    window.closeUnattended();
    if (failed) {
        std::fprintf(stderr, "a language file failed to load, or the window was not painted\n");
        return 1;
    }

    const vqbench::Spread s = vqbench::spreadOf(later);
    std::printf(
        "first switch to Chinese %.2f ms; %zu switches between Russian and Chinese: median %.2f ms "
        "(quartiles %.2f-%.2f, max %.2f)\n",
        first, s.runs, s.median, s.lower, s.upper, s.max);
    using vqbench::format;
    vqbench::printSummary(
        "captions",
        {{"Language menu, first switch to Chinese, to the window painted", format("%.2f ms", first),
          format("budget %g ms", kBudgetMs), vqbench::times(first / kBudgetMs), "<= 1.00x"},
         {"Language menu, Russian and Chinese in turn, to the window painted",
          vqbench::withQuartiles("%.2f", s, " ms"), format("budget %g ms", kBudgetMs),
          vqbench::times(s.median / kBudgetMs), "<= 1.00x"}},
        "ratio to budget:");
    return 0;
}
