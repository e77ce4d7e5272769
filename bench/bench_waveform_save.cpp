// Waveform save from the press of OK to the three files closed: the file
// question answered at once, the description built, the data, description and
// picture files written whole. Both channels with full blocks, the picture of
// an 830 x 490 graph with two traces and stamped text; the argument is the
// picture-format code (10 png is the one with a budget: under 100 ms).

#include "files/frm_save.h"
#include "files/waveform_save.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/image_control.h"
#include "qt_benchmark_main.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class QuietHost : public vq::DialogHost {
public:
    QWidget* hostWindow() override { return nullptr; }
    void showWaiting(const QString&) override {}
    void hideWaiting() override {}
    void clearMessages() override {}
    void appendMessage(const QString&) override {}
    void showNotice(const QString&) override {}
    void hideNotice() override {}
    void repaintHost() override {}
};

QByteArray block(double phase) {
    QByteArray b(1014, '\0');
    for (int i = 0; i < 500; ++i) {
        const auto v = quint16(qint16(std::lround(150 * std::sin(i / 32.0 + phase))));
        b[14 + 2 * i] = char(v >> 8);
        b[15 + 2 * i] = char(v & 0xFF);
    }
    return b;
}

QImage graphPicture() {
    vq::Graph graph;
    graph.resize(830, 490);
    QVector<double> x(500), y1(500), y2(500);
    for (int i = 0; i < 500; ++i) {
        x[i] = i - 250;
        y1[i] = std::round(150 * std::sin(i / 32.0));
        y2[i] = (i / 50) % 2 ? 60 : -60;
    }
    graph.setPlotData(1, x, y1);
    graph.setPlotData(2, x, y2);
    graph.setPlotVisible(2, true);
    graph.replotNow();
    return graph.image();
}

void BM_SaveBothChannels(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("VQ410_HOME", dir.path().toLocal8Bit());
    vq::ErrorLog log;
    vq::CommandChannel channel(log);
    QuietHost host;
    vq::FrmSave dialog;
    const QImage picture = graphPicture();
    vq::WaveformRecord record;
    record.displayed = {true, true};
    record.blocks = {block(0), block(1)};
    record.voltsLabels = {QStringLiteral("1.000 V"), QStringLiteral("500.0 mV")};
    vq::WaveformSave save(channel, host, dialog, {[&] { return picture; }, [&] { return record; }});
    save.opFiletype_Click(int(state.range(0)) - 3);
    const QString path = dir.filePath(QStringLiteral("run1.") + save.PicExt());
    vq::dialogs::ScopedAnswers answers;
    answers.answerFiles([&](QWidget*, const vq::dialogs::FileQuestion&) { return path; });

    // Timed inside the open dialog; OK closes it, and the next OK saves from the same opening.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.pictureTemp->drawText(300, 120, QStringLiteral("Trigger point"));
        for (auto _ : state) dialog.cmdOK->click();
        dialog.reject();
    });
    save.cmdSave_Click();

    if (!log.text().isEmpty() || QFileInfo(path).size() == 0) state.SkipWithError("the save failed");
    state.counters["picture_kB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_SaveBothChannels)->Arg(10)->Arg(8)->Arg(11)->Arg(9)->Arg(4)->Unit(benchmark::kMillisecond);

void summary(const vqbench::RecordingReporter& results) {
    vqbench::printBudgetSummary("waveform_save", results,
                                {{"BM_SaveBothChannels/10", "waveform save, PNG picture", 100}});
}

}  // namespace

VQ_QT_BENCHMARK_MAIN_WITH_SUMMARY(summary)
