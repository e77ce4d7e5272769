// The command console's tree for the shipped "dso.cmd": the file read and
// parsed, the tree filled and laid out, as the console's first opening does.
// Target: under 10 ms. A list ten times as long shows how it grows.
#include "platform/failure.h"
#include "platform/text_file.h"
#include "shell/command_console.h"
#include "shell/command_list.h"
#include "shell/frm_cmd.h"

#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

QString shippedList() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/dso.cmd");
}

void buildTree(benchmark::State& state, const QString& path) {
    vq::FrmCmd window;
    window.show();
    qsizetype entries = 0;
    for (auto _ : state) {
        const QList<vq::CommandEntry> list =
            vq::parseCommandList(vq::textfile::read(path, vq::CommandConsole::kMaxListBytes));
        window.showList(list);
        window.tvCmd->doItemsLayout();
        entries = list.size();
    }
    state.counters["entries"] = double(entries);
}

void BM_ShippedConsoleTree(benchmark::State& state) {
    if (!QFile::exists(shippedList())) {
        state.SkipWithError("no dso.cmd beside the program");
        return;
    }
    buildTree(state, shippedList());
}
BENCHMARK(BM_ShippedConsoleTree)->Unit(benchmark::kMillisecond);

void BM_TenfoldConsoleTree(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dso.cmd"));
    QString text;
    try {
        const QString shipped = vq::textfile::read(shippedList(), vq::CommandConsole::kMaxListBytes);
        for (int i = 0; i < 10; ++i) text += shipped;
        vq::textfile::write(path, text, vq::Links::Replace);
    } catch (const vq::Failure& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    buildTree(state, path);
}
BENCHMARK(BM_TenfoldConsoleTree)->Unit(benchmark::kMillisecond);

void summary(const vqbench::RecordingReporter& results) {
    vqbench::printBudgetSummary("console", results,
                                {{"BM_ShippedConsoleTree", "command console tree, shipped list", 10}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
