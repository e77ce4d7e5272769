// Loading one language's caption file and applying it to every window, as
// start-up and each Language menu choice do. Target: well under 20 ms.
#include "../tests/language/fake_window.h"
#include "language/caption_text.h"
#include "language/localisation.h"
#include "shell/frm_dso.h"

#include "qt_benchmark_main.h"

#include <QAction>
#include <QDir>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const char* const kWindows[] = {"frmDSO",     "frmAcq",     "frmChannel",  "frmChDiv", "frmCmd",
                                "frmDisplay", "frmErrLog",  "frmFMeasure", "frmGraph", "frmLoad",
                                "frmMsg",     "frmRS232",   "frmSave",     "frmSetup", "frmTimeDiv",
                                "frmTrig",    "frmVMeasure"};

// Windows the size of the program's: a front panel of about a hundred
// captioned controls and dialogs of a few dozen, control arrays among them.
std::vector<std::unique_ptr<FakeWindow>> makeWindows() {
    std::vector<std::unique_ptr<FakeWindow>> windows;
    for (const char* name : kWindows) {
        auto window = std::make_unique<FakeWindow>(QString::fromLatin1(name), QString::fromLatin1(name + 3));
        const int controls = windows.empty() ? 100 : 30;
        for (int i = 0; i < controls; ++i) {
            const QString caption = QStringLiteral("Caption %1").arg(i);
            if (i % 5 == 0)
                window->add<QLabel>(QStringLiteral("lblArray"), caption);
            else if (i % 3 == 0)
                window->add<QCheckBox>(QStringLiteral("cb%1").arg(i), caption);
            else
                window->add<QPushButton>(QStringLiteral("cmd%1").arg(i), caption);
        }
        windows.push_back(std::move(window));
    }
    return windows;
}

void BM_LoadAllCaptions(benchmark::State& state) {
    auto windows = makeWindows();
    QList<vq::CaptionWindow*> order;
    QString file;
    for (auto& w : windows) {
        order << w.get();
        file += vq::DumpCaptions(*w);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dso_la3.cap"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the caption file");
        return;
    }
    out.write(file.toUtf8());
    out.close();
    for (auto _ : state) {
        vq::LanguageProblems problems;
        vq::LoadAllCaptions(order, path, problems);
    }
    state.counters["lines"] = double(file.count(QLatin1Char('\n')));
}
BENCHMARK(BM_LoadAllCaptions)->Unit(benchmark::kMillisecond);

// The real program: the Language menu switching between the shipped Russian
// and Chinese files, each choice reading both files and applying the captions
// to the main window and every dialog, each opened once first (a dialog not
// opened yet takes the captions when it is).
void BM_LanguageMenuOnRealWindows(benchmark::State& state) {
    QTemporaryDir home;
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    // Every shipped file: a missing one (the report template) is logged as a failed load.
    for (const QFileInfo& file : shipped.entryInfoList(QDir::Files))
        if (!file.isExecutable()) QFile::copy(file.filePath(), home.filePath(file.fileName()));
    qputenv("VQ410_HOME", home.path().toLocal8Bit());
    vq::FrmDSO window;
    window.show();
    for (const QString& name : vq::unloadOrder()) window.secondaryWindow(name);
    QApplication::processEvents();
    int language = 2;
    for (auto _ : state) {
        language = language == 2 ? 4 : 2;
        window.menu().mnbLA[language - 1]->trigger();
    }
    if (window.errorLog().text().contains(QStringLiteral("Load")))
        state.SkipWithError("a language file failed to load");
    window.close();
}
BENCHMARK(BM_LanguageMenuOnRealWindows)->Unit(benchmark::kMillisecond);

void summary(const vqbench::RecordingReporter& results) {
    vqbench::printBudgetSummary("captions", results,
                                {{"BM_LoadAllCaptions", "one language applied to every window", 20},
                                 {"BM_LanguageMenuOnRealWindows", "Language menu on the real windows", 20}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
