// Waveform save in the real main window, from the user's Save to the files
// closed: Save pressed, acquisition stopped and the picture made from the
// graph with both traces, the dialog painted with it; then, with PNG chosen,
// OK pressed, the file question answered at once, the description built and
// the data, description and picture files written whole and closed. The
// traces are blocks from the simulator. The first save builds the dialog.
// Budget: 100 ms a save.
//   bench_waveform_save [SAVES]   (default 15 after the first)

#include "bench_application.h"
#include "bench_line.h"
#include "bench_summary.h"
#include "bench_waveforms.h"

#include "shell/frm_dso.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kBudgetMs = 100;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    vqbench::ProgramFolder folder;
    vqbench::Sim sim(true);
    QTemporaryDir out;
    vq::FrmDSO window;
    window.show();
    vqbench::settle();
    if (sim.path().isEmpty() || !vqbench::acquireBothChannels(window, sim.path())) {
        std::fprintf(stderr, "the simulator did not give both channels' blocks\n");
        return 1;
    }

    std::vector<vqbench::SaveTimes> times;
    for (int i = 0; i <= saves; ++i) {
        const QString path = out.filePath(QStringLiteral("run%1.png").arg(i));
        times.push_back(vqbench::save(window, path));
        if (times.back().total() < 0 || QFileInfo(path).size() == 0 ||
            !QFileInfo::exists(out.filePath(QStringLiteral("run%1.inf").arg(i)))) {
            std::fprintf(stderr, "save %d failed\n", i + 1);
            return 1;
        }
    }
    window.closeUnattended();

    std::vector<double> later, laterDialog, laterFiles;
    for (std::size_t i = 1; i < times.size(); ++i) {
        later.push_back(times[i].total());
        laterDialog.push_back(times[i].toDialog);
        laterFiles.push_back(times[i].toFiles);
    }
    const vqbench::Spread s = vqbench::spreadOf(later);
    std::printf(
        "first save %.2f ms (Save to the dialog painted %.2f, OK to the files closed %.2f); %zu saves after "
        "it: median %.2f ms (quartiles %.2f-%.2f; dialog %.2f, files %.2f)\n",
        times[0].total(), times[0].toDialog, times[0].toFiles, s.runs, s.median, s.lower, s.upper,
        vqbench::spreadOf(laterDialog).median, vqbench::spreadOf(laterFiles).median);
    using vqbench::format;
    vqbench::printSummary(
        "waveform_save",
        {{"waveform save, PNG, first: Save to the dialog painted, OK to the files closed",
          format("%.2f ms", times[0].total()), format("budget %g ms", kBudgetMs),
          vqbench::times(times[0].total() / kBudgetMs), "<= 1.00x"},
         {"waveform save, PNG, later saves", vqbench::withQuartiles("%.2f", s, " ms"),
          format("budget %g ms", kBudgetMs), vqbench::times(s.median / kBudgetMs), "<= 1.00x"}},
        "ratio to budget:");
    return 0;
}
