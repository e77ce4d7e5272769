// The recording viewer through the real main window, offscreen, on a
// recording of 100,000 simulated blocks written here: File > Open Recording
// up to the graph of any block on the screen (the median of 21 opens at
// blocks picked at random, target 50 ms), and the slider stepped with the
// arrow key up to the next block's graph on the screen (the median and the
// largest of 500 steps, target 16 ms, one frame).
//
// The recording is written in /dev/shm when there is one, so that it takes
// seconds; reading it back is the same from any disk the system has cached.
#include "bench_application.h"
#include "bench_line.h"
#include "bench_recorded_blocks.h"
#include "bench_summary.h"

#include "platform/graph.h"
#include "record/recorder.h"
#include "record_windows/frm_recording.h"
#include "record_windows/recording_viewer.h"
#include "record_windows/recording_viewers.h"
#include "shell/frm_dso.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr qint64 kBlocks = 100000;
constexpr int kOpens = 21;
constexpr int kSteps = 500;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "bench_recording_viewer: %s\n", qPrintable(what));
    std::exit(1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void record(const QString& path) {
    try {
        vq::Recorder recorder(path, {});
        for (qint64 n = 0; n < kBlocks; ++n)
            if (const auto f = recorder.append(vqbench::simulatedBlock(n))) fail(f->description());
        if (const auto f = recorder.finish(QDateTime::currentMSecsSinceEpoch())) fail(f->description());
    } catch (const vq::Failure& f) {
        fail(f.description());
    }
}

// Milliseconds from File > Open Recording's file chosen to block `index` on the screen.
double openAt(vq::FrmDSO& window, const QString& path, qint64 index) {
    vqbench::settle();
    QElapsedTimer clock;
    clock.start();
    vq::FrmRecording* viewer = window.recordingViewers().open(path);
    if (!viewer) fail("the recording was refused");
    viewer->findChild<vq::RecordingViewer*>()->showBlock(index);
    qint64 paintedNs = -1;
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    vqbench::BenchApplication::instance().watchPaint(viewer->graphRecording, [&] {
        if (paintedNs >= 0) return;
        paintedNs = clock.nsecsElapsed();
        loop.quit();
    });
    loop.exec();
    vqbench::BenchApplication::instance().watchPaint(nullptr, {});
    if (paintedNs < 0) fail("the viewer never reached the screen");
    if (viewer->findChild<vq::RecordingViewer*>()->shownBlock()->index != index)
        fail("the wrong block is shown");
    viewer->close();
    vqbench::settle();
    return double(paintedNs) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vqbench::BenchApplication app(argc, argv);
    vqbench::ProgramFolder folder;
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    QTemporaryDir large(shm ? QStringLiteral("/dev/shm/bench_recording_viewer-XXXXXX") : QString());
    const QString path = large.filePath("large.vqrec");
    record(path);

    vq::FrmDSO window;
    window.show();
    vqbench::settle();
    std::mt19937 random(25);
    std::uniform_int_distribution<qint64> anyBlock(0, kBlocks - 1);
    openAt(window, path, 0);  // the first open loads what every later one finds loaded
    std::vector<double> opens;
    for (int i = 0; i < kOpens; ++i) opens.push_back(openAt(window, path, anyBlock(random)));

    vq::FrmRecording* viewer = window.recordingViewers().open(path);
    if (!viewer) fail("the recording was refused");
    auto& v = *viewer->findChild<vq::RecordingViewer*>();
    const qint64 from = anyBlock(random) % (kBlocks - kSteps);
    v.showBlock(from);
    std::vector<double> steps;
    for (int i = 0; i < kSteps; ++i) {
        const double ms = vqbench::msToScreen(*viewer->graphRecording,
                                              [&] { QTest::keyClick(viewer->sldBlock, Qt::Key_Right); });
        if (ms < 0) fail("a step never reached the screen");
        steps.push_back(ms);
    }
    if (v.shownBlock()->index != from + kSteps) fail("the steps did not reach the block they should");
    std::printf("open at any block: median %.2f ms, largest %.2f ms; step: median %.2f ms, largest %.2f ms\n",
                median(opens), *std::max_element(opens.begin(), opens.end()), median(steps),
                *std::max_element(steps.begin(), steps.end()));

    using vqbench::format;
    const double largestStep = *std::max_element(steps.begin(), steps.end());
    vqbench::printSummary(
        "recording_viewer",
        {{"open a recording of 100000 blocks at any block, to screen, median",
          format("%.2f ms", median(opens)), "budget 50 ms", format("%.2fx", median(opens) / 50), "<= 1.00x"},
         {"slider step to the next block, to screen, median", format("%.2f ms", median(steps)),
          "budget 16 ms", format("%.2fx", median(steps) / 16), "<= 1.00x"},
         {"slider step to the next block, to screen, largest", format("%.2f ms", largestStep), "budget 16 ms",
          format("%.2fx", largestStep / 16), "<= 1.00x"}});
    return 0;
}
