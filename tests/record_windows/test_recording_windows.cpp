// Recording from the real main window against the simulator over its
// pseudo-terminal, and the recording viewer: what is recorded is what was
// delivered, at the scales the window drew it at; a full disk stops the
// recording once and leaves a readable file; the viewer draws a block as the
// main window did, steps, plays, exports, follows a growing file and refuses
// what is no recording.

#include "acquisition/live_controls.h"
#include "acquisition/scale_controls.h"
#include "acquisition/trace.h"
#include "files/waveform_csv.h"
#include "link/command_channel.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/slide.h"
#include "platform/status_label.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_export.h"
#include "record/recording_writer.h"
#include "record/sqlite_db.h"
#include "record_windows/frm_recording.h"
#include "record_windows/live_recording.h"
#include "record_windows/recording_status.h"
#include "record_windows/recording_viewer.h"
#include "record_windows/recording_viewers.h"
#include "recording_fixture.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

using namespace vq;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 10.0;

// A block as the live path delivered it, with the scales the window showed then.
struct Delivered {
    int channel = 0;
    QByteArray raw;
    RecordedScales scales;
};

// The main window connected to the simulator behind COM2, acquiring.
void connectWindow(FrmDSO& w, const Sim& sim) {
    Q_UNUSED(sim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.controls().cmdStart->click();
    QVERIFY(w.channel().Connected());
    QVERIFY(w.channel().state().acquiring());
}

// Keeps every block the window delivers from now on, as it saw it.
QMetaObject::Connection collect(FrmDSO& w, QList<Delivered>& out) {
    return QObject::connect(&w.channel(), &CommandChannel::blockArrived, &w,
                            [&w, &out](int channel, const QByteArray& raw) {
                                out.append({channel, raw, recordedScalesOf(w.liveControls().snapshot())});
                            });
}

// Stops acquisition and waits until no block is on its way, so the graph keeps what it last drew.
void stopAcquiring(FrmDSO& w) {
    w.controls().cmdStart->click();
    QVERIFY(!w.channel().state().acquiring());
    QTRY_VERIFY_WITH_TIMEOUT(!w.channel().blockInFlight(), 5000);
}

RecordingStatus& statusOf(FrmDSO& w) {
    return *qobject_cast<RecordingStatus*>(w.menuBar()->cornerWidget(Qt::TopRightCorner));
}

QString integrityOf(const QString& path) {
    SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
    SqliteStatement check(db, "PRAGMA integrity_check");
    QStringList result;
    while (check.step("checking")) result << check.text(0);
    return result.join('\n');
}

void checkRecorded(const QString& path, const QList<Delivered>& delivered, qint64 count) {
    Recording recording(path);
    QCOMPARE(recording.blockCount(), count);
    for (qint64 n = 0; n < count; ++n) {
        const RecordedBlock b = recording.blockAt(n);
        const Delivered& d = delivered[n];
        QCOMPARE(b.channel, d.channel);
        QCOMPARE(b.raw, d.raw);
        QCOMPARE(b.scales, d.scales);
    }
}

RecordingViewer& viewerOf(FrmRecording& window) {
    return *window.findChild<RecordingViewer*>();
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A recording of `count` simulated blocks, left open when `recorder` is given.
void writeRecording(const QString& path, int count, std::optional<Recorder>* open = nullptr) {
    std::optional<Recorder> local;
    std::optional<Recorder>& recorder = open ? *open : local;
    recorder.emplace(path, vq::test::simulatedInfo());
    for (int n = 0; n < count; ++n) QVERIFY(!recorder->append(vq::test::simulatedRecordedBlock(n)));
}

}  // namespace

class TestRecordWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void recordedBlocksAreTheBlocksDelivered();
    void aFullDiskStopsTheRecordingOnceAndLeavesItReadable();
    void theViewerStepsPlaysAndExports();
    void theViewerFollowsAGrowingRecording();
    void whatIsNoRecordingIsRefused();
    void bothWindowsSpeakEveryLanguage();
};

// Both channels in turn, channel 1 moved: every block delivered while the
// recording ran is in the file with the window's scales; the viewer draws
// the last block of a channel as the main window's graph shows it.
void TestRecordWindow::recordedBlocksAreTheBlocksDelivered() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.resize(1200, 760);
    connectWindow(w, sim);
    w.controls().cbCh2->click();
    w.liveControls().scales().showPosition(1, 1.5);
    QTemporaryDir dir;
    const QString path = dir.filePath("run");

    ScopedAnswers answers;
    answers.queueFile(path);
    QList<Delivered> delivered;
    w.menu().mnbRecord->trigger();
    const auto collecting = collect(w, delivered);
    QVERIFY(w.menu().mnbRecord->isChecked());
    QVERIFY(statusOf(w).isVisible());
    const QString recorded = path + ".vqrec";
    QCOMPARE(w.liveRecording().writer()->path(), recorded);
    QCOMPARE(answers.fileQuestions().value(0).mode, dialogs::FileQuestion::Mode::Save);
    QCOMPARE(answers.fileQuestions().value(0).filter, QStringLiteral("VQ-410 recordings (*.vqrec)"));

    QTRY_VERIFY_WITH_TIMEOUT(delivered.size() >= 8, 20000);
    static const QRegularExpression status(R"(^REC 0:00:\d\d, [1-9]\d* blocks, \d+\.\d [kM]B$)");
    QTRY_VERIFY2_WITH_TIMEOUT(status.match(statusOf(w).lblRecord().text()).hasMatch(),
                              qPrintable(statusOf(w).lblRecord().text()), 5000);
    stopAcquiring(w);
    QObject::disconnect(collecting);
    // The blocks refresh the status while they arrive; once they stop, it
    // comes to say every block committed, and its clock goes on.
    const QString committed = QStringLiteral(", %1 blocks, ").arg(delivered.size());
    QTRY_VERIFY2_WITH_TIMEOUT(statusOf(w).lblRecord().text().contains(committed),
                              qPrintable(statusOf(w).lblRecord().text()), 5000);
    const QString said = statusOf(w).lblRecord().text();
    QTRY_VERIFY_WITH_TIMEOUT(statusOf(w).lblRecord().text() != said, 5000);
    w.menu().mnbRecord->trigger();
    QVERIFY(!w.menu().mnbRecord->isChecked());
    QVERIFY(!statusOf(w).isVisible());
    QVERIFY(!w.liveRecording().writer());
    QVERIFY(!QFile::exists(recorded + "-wal"));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    QVERIFY(answers.messageQuestions().isEmpty());

    checkRecorded(recorded, delivered, delivered.size());
    QVERIFY(delivered.front().channel != delivered.back().channel ||
            delivered[1].channel != delivered[0].channel);
    QCOMPARE(delivered.back().scales.position[0], 1.5);
    QVERIFY(Recording(recorded).info().endTimeMs.has_value());

    // The viewer at each channel's last block draws what the main graph shows.
    FrmRecording* viewer = w.recordingViewers().open(recorded);
    QVERIFY(viewer);
    RecordingViewer& v = viewerOf(*viewer);
    Graph& live = *w.controls().graphDSO;
    Graph& shown = *viewer->graphRecording;
    for (int channel = 1; channel <= 2; ++channel) {
        qsizetype last = delivered.size() - 1;
        while (delivered[last].channel != channel) --last;
        v.showBlock(last);
        QCOMPARE(shown.plotData(channel), live.plotData(channel));
        QVERIFY(shown.plotData(3 - channel).isEmpty());
        const QLabel& volts = channel == 1 ? *w.controls().lblChan1 : *w.controls().lblChan2;
        QCOMPARE(viewer->lblChannelScale->text(),
                 QStringLiteral("CH%1 : %2 Volts/Div").arg(channel).arg(volts.text()));
        QCOMPARE(viewer->lblTimeScale->text(), "Time : " + w.controls().lblTime->text() + " SEC/Div");
        QCOMPARE(viewer->lblBlock->text(),
                 QStringLiteral("Block %1 of %2").arg(last + 1).arg(delivered.size()));
    }
    // The picture of channel 1's block: the main graph with channel 2 hidden, at the viewer's size.
    v.showBlock(0);
    qsizetype last = delivered.size() - 1;
    while (delivered[last].channel != 1) --last;
    v.showBlock(last);
    live.setPlotVisible(2, false);
    shown.setFixedSize(live.size());
    viewer->adjustSize();
    QTRY_COMPARE(shown.size(), live.size());
    const QImage viewerPicture = shown.image();
    const QImage livePicture = live.image();
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    viewerPicture.save(out + "/record_viewer_graph.png");
    livePicture.save(out + "/record_main_graph.png");
    QCOMPARE(viewerPicture, livePicture);
}

// The file's size held to a limit the disk would set: the recording stops
// with one log entry and one message naming the file and why, and the file
// opens whole with every block committed.
void TestRecordWindow::aFullDiskStopsTheRecordingOnceAndLeavesItReadable() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    connectWindow(w, sim);
    QTemporaryDir dir;
    const QString path = dir.filePath("full.vqrec");
    ScopedAnswers answers;
    answers.queueFile(path);
    QList<Delivered> delivered;
    w.menu().mnbRecord->trigger();
    const auto collecting = collect(w, delivered);
    QVERIFY(w.liveRecording().writer());

    rlimit before{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Past the limit a write fails with EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{rlim_t(256 * 1024), before.rlim_max};
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    const bool stopped = QTest::qWaitFor([&] { return !w.menu().mnbRecord->isChecked(); }, 30000);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &before) == 0);
    std::signal(SIGXFSZ, oldHandler);
    QObject::disconnect(collecting);
    QVERIFY(stopped);
    QVERIFY(!statusOf(w).isVisible());

    QCOMPARE(answers.messageQuestions().size(), 1);
    const QString told = answers.messageQuestions()[0].text;
    static const QRegularExpression said(
        R"(^The recording stopped\.\n\nRecording to (.+) stopped after (\d+) blocks: (.+)$)");
    const QRegularExpressionMatch m = said.match(told);
    QVERIFY2(m.hasMatch(), qPrintable(told));
    QCOMPARE(m.captured(1), path);
    QVERIFY2(m.captured(3).contains("the file has reached the largest size allowed") ||
                 m.captured(3).contains("the disk is full"),
             qPrintable(told));
    const QStringList entries = w.errorLog().text().split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries[0].contains("mnbRecord : Recording to " + path + " stopped after"),
             qPrintable(entries[0]));

    const qint64 committed = m.captured(2).toLongLong();
    QVERIFY(committed > 0 && committed < delivered.size());
    QCOMPARE(integrityOf(path), QStringLiteral("ok"));
    checkRecorded(path, delivered, committed);
}

void TestRecordWindow::theViewerStepsPlaysAndExports() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    writeRecording(path, 10);
    ScopedAnswers answers;
    answers.queueFile(path);
    w.menu().mnbOpenRecording->trigger();
    QCOMPARE(answers.fileQuestions().value(0).mode, dialogs::FileQuestion::Mode::Open);
    QCOMPARE(w.recordingViewers().windows().size(), 1);
    FrmRecording& viewer = *w.recordingViewers().windows()[0];
    RecordingViewer& v = viewerOf(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Recording - run.vqrec"));
    QCOMPARE(viewer.lblBlock->text(), QStringLiteral("Block 1 of 10"));
    QVERIFY(v.finished());

    // Each block at its own channel and position, with its own scale labels.
    const auto showing = [&](qint64 n) {
        const RecordedBlock b = vq::test::simulatedRecordedBlock(n);
        QCOMPARE(v.shownBlock()->index, n);
        QCOMPARE(viewer.sldBlock->value(), int(n));
        const QVector<double> y = decodeTrace(b.raw, positionCounts(b.scales.position[b.channel - 1]));
        const QVector<QPointF> points = viewer.graphRecording->plotData(b.channel);
        QCOMPARE(points.size(), y.size());
        for (qsizetype k = 0; k < y.size(); ++k) QCOMPARE(points[k], QPointF(double(k - 250), y[k]));
        QVERIFY(viewer.graphRecording->plotData(3 - b.channel).isEmpty());
        QCOMPARE(viewer.lblChannelScale->text(),
                 QStringLiteral("CH%1 : %2 Volts/Div").arg(b.channel).arg(b.scales.voltsDiv[b.channel - 1]));
        QCOMPARE(viewer.lblTimeScale->text(), QStringLiteral("Time : 500.0 us SEC/Div"));
        QCOMPARE(viewer.lblBlock->text(), QStringLiteral("Block %1 of 10").arg(n + 1));
    };
    showing(0);
    QTest::keyClick(viewer.sldBlock, Qt::Key_Right);
    showing(1);
    viewer.cmdNext->click();
    viewer.cmdNext->click();
    showing(3);
    viewer.cmdPrevious->click();
    showing(2);
    QTest::keyClick(viewer.sldBlock, Qt::Key_End);
    showing(9);
    viewer.cmdNext->click();
    showing(9);
    QTest::keyClick(viewer.sldBlock, Qt::Key_Home);
    QTest::keyClick(viewer.sldBlock, Qt::Key_Left);
    showing(0);

    // Play runs to the last block and ends there.
    viewer.cmdPlay->click();
    QVERIFY(v.playing());
    QCOMPARE(viewer.cmdPlay->text(), QStringLiteral("P&ause"));
    QTRY_VERIFY_WITH_TIMEOUT(!v.playing(), 10000);
    showing(9);
    QCOMPARE(viewer.cmdPlay->text(), QStringLiteral("&Play"));

    // The shown block, then the range from block 3 to block 6, as the store exports them.
    v.showBlock(4);
    const QString blockCsv = dir.filePath("block");
    answers.queueFile(blockCsv);
    viewer.cmdExportBlock->click();
    QCOMPARE(bytesOf(blockCsv + ".csv"),
             waveformCsv(snapshotOfRecorded(vq::test::simulatedRecordedBlock(4))).toUtf8());
    v.showBlock(5);
    viewer.cmdRangeEnd->click();
    v.showBlock(2);
    viewer.cmdRangeStart->click();
    const auto timeOf = [](qint64 n) { return vq::test::simulatedRecordedBlock(n).timeMs; };
    QCOMPARE(viewer.lblRange->text(),
             QStringLiteral("Range: %1 to %2")
                 .arg(QDateTime::fromMSecsSinceEpoch(timeOf(2)).toString("yyyy-MM-dd HH:mm:ss.zzz"),
                      QDateTime::fromMSecsSinceEpoch(timeOf(5)).toString("yyyy-MM-dd HH:mm:ss.zzz")));
    const QString rangeCsv = dir.filePath("range.csv");
    answers.queueFile(rangeCsv);
    viewer.cmdExportRange->click();
    const QString expected = dir.filePath("expected.csv");
    Recording recording(path);
    QCOMPARE(exportTimeRange(recording, timeOf(2), timeOf(5), expected), 4);
    QCOMPARE(bytesOf(rangeCsv), bytesOf(expected));

    // An export that cannot be written is logged once and told.
    answers.queueFile(dir.filePath("gone/block.csv"));
    answers.queueMessage(true);
    viewer.cmdExportBlock->click();
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY2(answers.messageQuestions()[0].text.startsWith("The file was not saved.\n\n"),
             qPrintable(answers.messageQuestions()[0].text));
    QCOMPARE(w.errorLog().text().count("\r\n"), 1);
    QVERIFY(answers.unanswered().isEmpty());

    viewer.cmdClose->click();
    QTRY_VERIFY(w.recordingViewers().windows().isEmpty());
}

// A recording still being written, or cut off without its end, opens; blocks
// added meanwhile join the slider at the next refresh.
void TestRecordWindow::theViewerFollowsAGrowingRecording() {
    ProgramFolder folder;
    FrmDSO w;
    QTemporaryDir dir;
    const QString path = dir.filePath("growing.vqrec");
    std::optional<Recorder> recorder;
    writeRecording(path, 0, &recorder);
    ScopedAnswers answers;
    FrmRecording* viewer = w.recordingViewers().open(path);
    QVERIFY(viewer);
    RecordingViewer& v = viewerOf(*viewer);
    QCOMPARE(v.blockCount(), 0);
    QVERIFY(!viewer->sldBlock->isEnabled());
    QVERIFY(!v.shownBlock());

    for (int n = 0; n < 3; ++n) QVERIFY(!recorder->append(vq::test::simulatedRecordedBlock(n)));
    QTRY_COMPARE_WITH_TIMEOUT(v.blockCount(), 3, 5000);
    QCOMPARE(v.shownBlock()->index, 0);
    QCOMPARE(viewer->sldBlock->maximum(), 2);
    QTest::keyClick(viewer->sldBlock, Qt::Key_End);
    for (int n = 3; n < 7; ++n) QVERIFY(!recorder->append(vq::test::simulatedRecordedBlock(n)));
    QTRY_COMPARE_WITH_TIMEOUT(viewer->sldBlock->maximum(), 6, 5000);
    // The block shown stays; the count follows.
    QCOMPARE(v.shownBlock()->index, 2);
    QCOMPARE(viewer->lblBlock->text(), QStringLiteral("Block 3 of 7"));
    QVERIFY(!v.finished());
    QVERIFY(!recorder->finish(vq::test::kRecordingStart + 60000));
    QTRY_VERIFY_WITH_TIMEOUT(v.finished(), 5000);
    QVERIFY(answers.messageQuestions().isEmpty());
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestRecordWindow::whatIsNoRecordingIsRefused() {
    ProgramFolder folder;
    FrmDSO w;
    QTemporaryDir dir;
    const QString text = dir.filePath("text.vqrec");
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Time (s),CH1 (V)\r\n");
    }
    const QString newer = dir.filePath("newer.vqrec");
    writeRecording(newer, 1);
    {
        SqliteConnection db(newer, SqliteConnection::Mode::ReadWrite);
        db.exec("PRAGMA user_version = 2", "making");
    }
    const std::pair<QString, QString> cases[] = {
        {text, "is not a VQ-410 recording: it is not an SQLite database"},
        {newer, "was recorded by a newer vq410"},
        {dir.filePath("missing.vqrec"), "does not exist"},
    };
    for (const auto& [path, why] : cases) {
        ScopedAnswers answers;
        answers.queueFile(path);
        const qsizetype logged = w.errorLog().text().count("\r\n");
        w.menu().mnbOpenRecording->trigger();
        QVERIFY(w.recordingViewers().windows().isEmpty());
        QCOMPARE(answers.messageQuestions().size(), 1);
        const QString told = answers.messageQuestions()[0].text;
        QVERIFY2(told.startsWith("The file was not read.\n\n" + path) && told.contains(why),
                 qPrintable(told));
        QCOMPARE(w.errorLog().text().count("\r\n"), logged + 1);
    }
}

// The main window while it records and a viewer, in every language, at the
// smallest screen and at scale 2: every caption has the room it asks for.
// Their pictures go to the test output folder for a look.
void TestRecordWindow::bothWindowsSpeakEveryLanguage() {
    ProgramFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    writeRecording(path, 5);
    FrmDSO w;
    w.resize(1024, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ScopedAnswers answers;
    answers.queueFile(dir.filePath("live.vqrec"));
    w.menu().mnbRecord->trigger();
    QVERIFY(w.liveRecording().writer());
    FrmRecording* viewer = w.recordingViewers().open(path);
    QVERIFY(viewer);
    viewer->resize(viewer->sizeHint().boundedTo(QSize(1024, 600)));
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    const QStringList next = {"&Next", QString::fromUtf8("下一块(&N)"), "&Suivant",
                              QString::fromUtf8("&Вперёд"), "&Next"};
    const QStringList record = {"Recor&d", QString::fromUtf8("录制(&D)"), "Enre&gistrement",
                                QString::fromUtf8("Зап&ись"), "Recor&d"};
    for (int language = 1; language <= 5; ++language) {
        w.menu().mnbLA[language - 1]->trigger();
        QCOMPARE(viewer->cmdNext->text(), next[language - 1]);
        QCOMPARE(w.menu().mnbRecord->text(), record[language - 1]);
        QTRY_VERIFY(statusOf(w).lblRecord().text().contains(
            QString::number(w.liveRecording().writer()->blockCount())));
        QVERIFY(!statusOf(w).lblRecord().text().contains("%"));
        // The status has the room its text asks for at the right of the menu bar.
        QTRY_VERIFY(statusOf(w).width() >= statusOf(w).sizeHint().width());
        QVERIFY(statusOf(w).geometry().right() < w.menuBar()->width());
        QVERIFY(!viewer->lblBlock->text().contains("%"));
        QTest::qWait(1);
        QVERIFY2(test::squeezedCaptions(*viewer).isEmpty(),
                 qPrintable(test::squeezedCaptions(*viewer).join(", ")));
        QVERIFY(viewer->width() <= 1024 && viewer->height() <= 600);
        QVERIFY(w.grab().save(QStringLiteral("%1/record_main_la%2.png").arg(out).arg(language)));
        QVERIFY(viewer->grab().save(QStringLiteral("%1/record_viewer_la%2.png").arg(out).arg(language)));
    }
    // Back to English, the viewer's texts are the designed ones again.
    w.menu().mnbLA[0]->trigger();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Recording - run.vqrec"));
    QCOMPARE(viewer->lblBlock->text(), QStringLiteral("Block 1 of 5"));
}

QTEST_MAIN(TestRecordWindow)
#include "test_recording_windows.moc"
