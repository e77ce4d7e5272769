// File > Export Waveform: the displayed channels in seconds and volts, one
// CSV that analysis tools read as it stands.

#include "acquisition/live_controls.h"
#include "acquisition/trace_state.h"
#include "files/waveform_export.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// A whole block whose sample k is first + k * step.
QByteArray block(int first, int step) {
    // A block is 14 header bytes followed by 500 samples of two bytes, 1014 bytes in all. The
    // header is plain filler here; only its length matters to these tests.
    QByteArray b(14, '#');
    for (int k = 0; k < 500; ++k) {
        // The casts give a negative sample its two's complement form, stored high byte first: -50
        // becomes 0xFFCE and goes in as FF, CE.
        const auto v = quint16(qint16(first + k * step));
        b.append(char(v >> 8)).append(char(v & 0xFF));
    }
    return b;
}

WaveformSnapshot snapshot() {
    WaveformSnapshot s;
    // At 50 units a division, channel 1 is a flat 100 / 50 * 0.5 V = 1 V, while channel 2 starts
    // at -50 / 50 * 1 V = -1 V and climbs 0.02 V a sample.
    s.channels = {{1, block(100, 0), "500.0 mV"}, {2, block(-50, 1), "1.000 V"}};
    s.timeDiv = "500.0 us";
    s.timePosition = 1.0;
    return s;
}

QStringList rowsOf(const QString& text) {
    QStringList rows = text.split(QStringLiteral("\r\n"));
    // Text that ends in a line break splits into one empty string too many. Only that one is
    // dropped, so a stray blank row would still change the row count.
    if (rows.last().isEmpty()) rows.removeLast();
    return rows;
}

}  // namespace

// The first three tests call waveformCsv on hand-made snapshots and need no window; only the last
// one needs the simulator.
class TestWaveformExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void secondsAndVoltsFromTheScales();
    void unknownScalesAndNoDataAreRefused();
    void pythonsCsvModuleReadsIt();
    void exportsTheLiveChannelsFromTheMenu();
};

void TestWaveformExport::secondsAndVoltsFromTheScales() {
    const QStringList rows = rowsOf(waveformCsv(snapshot()));
    QCOMPARE(rows.size(), 501);
    QCOMPARE(rows[0], QStringLiteral("Time (s),CH1 (V),CH2 (V)"));
    // 10 us a sample; sample 250 at the centre, one division (500 us) later for the horizontal position.
    QCOMPARE(rows[1], QStringLiteral("-0.002,1,-1"));
    // Row 0 is the header, so row 201 holds sample 200: -0.002 s + 200 * 10 us = 0 s, and (-50 +
    // 200) / 50 = 3 V.
    QCOMPARE(rows[201], QStringLiteral("0,1,3"));
    QCOMPARE(rows[500], QStringLiteral("0.00299,1,8.98"));

    // Channel 2 alone, at 2 mV/div and 2 ns/div.
    WaveformSnapshot only2 = snapshot();
    only2.channels.erase(only2.channels.begin());
    only2.channels[0].voltsDiv = "2.000 mV";
    only2.timeDiv = "2.000 ns";
    only2.timePosition = 0;
    const QStringList fine = rowsOf(waveformCsv(only2));
    QCOMPARE(fine[0], QStringLiteral("Time (s),CH2 (V)"));
    // 2 ns over 50 samples is 4e-11 s a sample, so sample 0 lies 250 * 4e-11 = 1e-8 s before the
    // centre.
    QCOMPARE(fine[1], QStringLiteral("-1e-08,-0.002"));
    QCOMPARE(fine[2].section(',', 0, 0).toDouble() - fine[1].section(',', 0, 0).toDouble(), 4e-11);

    // A block cut short shortens the table; no row has a hole.
    WaveformSnapshot cut = snapshot();
    // 400 bytes are 200 samples, which leaves channel 2 with 300. Channel 1 still has 500, so the
    // shortest block sets the length: 300 rows and the header.
    cut.channels[1].block.chop(400);
    QCOMPARE(rowsOf(waveformCsv(cut)).size(), 301);
}

void TestWaveformExport::unknownScalesAndNoDataAreRefused() {
    WaveformSnapshot s = snapshot();
    s.channels[1].voltsDiv = "Null";
    QVERIFY_THROWS_EXCEPTION(Failure, waveformCsv(s));
    // Starts from a good snapshot again, so that the time scale is the only thing left to refuse.
    s = snapshot();
    s.timeDiv = "Not Initialized";
    QVERIFY_THROWS_EXCEPTION(Failure, waveformCsv(s));
    s.channels.clear();
    QVERIFY_THROWS_EXCEPTION(Failure, waveformCsv(s));
}

void TestWaveformExport::pythonsCsvModuleReadsIt() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) QSKIP("no python3 on this machine");
    QTemporaryDir dir;
    QFile file(dir.filePath("w.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(waveformCsv(snapshot()).toUtf8());
    file.close();
    QProcess p;
    // float() raises on a cell that is not a number, which makes the exit code nonzero. newline=''
    // hands the line ends to the csv module untouched.
    p.start(python, {"-c",
                     "import csv,sys\n"
                     "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
                     "values = [[float(c) for c in r] for r in rows[1:]]\n"
                     "print(rows[0], len(values), values[0], values[-1][2])\n",
                     file.fileName()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             QStringLiteral("['Time (s)', 'CH1 (V)', 'CH2 (V)'] 500 [-0.002, 1.0, -1.0] 8.98"));
}

void TestWaveformExport::exportsTheLiveChannelsFromTheMenu() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();

    // Nothing received yet: logged, nothing asked.
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::File);
    w.menu().mnbExportWaveform->trigger();
    QVERIFY(answers.fileQuestions().isEmpty());
    QVERIFY2(
        w.errorLog().text().contains("mnbExportWaveform_Click : no displayed channel has a waveform yet"),
        qPrintable(w.errorLog().text()));

    w.controls().cmdStart->click();
    TraceState& traces = w.liveControls().traces();
    QVERIFY(vq::test::waitUntil([&] { return !traces.Ch1Block.isEmpty(); }, 15000));
    // The name is given without an extension; the file is then read back as run.csv.
    answers.queueFile(folder.file("run"));
    w.menu().mnbExportWaveform->trigger();
    const QStringList rows = rowsOf(QString::fromUtf8(folder.read("run.csv")));
    QCOMPARE(answers.fileQuestions().last().title, QStringLiteral("Export Waveform"));
    QCOMPARE(rows.size(), 501);
    QCOMPARE(rows[0], QStringLiteral("Time (s),CH1 (V)"));
    // 500 us/div: 10 us a sample, the centre at sample 250; 1 V/div: 50 units a volt.
    QCOMPARE(rows[251].section(',', 0, 0).toDouble(), 0.0);
    QCOMPARE(rows[252].section(',', 0, 0).toDouble(), 1e-5);
    // A copy, so blocks that arrive later cannot change what the loaded file is compared with
    // further down.
    const QVector<QPointF> trace = w.controls().graphDSO->plotData(1);
    for (int k : {0, 100, 499}) QCOMPARE(rows[k + 1].section(',', 1).toDouble(), trace[k].y() / 50.0);
    QVERIFY(w.channel().state().acquiring());

    // Cancelled: nothing is written.
    answers.queueFile(QString());
    w.menu().mnbExportWaveform->trigger();
    // One question for the finished export and one for the cancelled export; the attempt before
    // Start asked none.
    QCOMPARE(answers.fileQuestions().size(), 2);

    // Loaded back by Load (*csv), the table lies on "Load1" where the trace was.
    answers.queueFile(folder.file("run.csv"));
    w.controls().cmdLoadCSV->click();
    const Graph& graph = *w.controls().graphDSO;
    QVERIFY(graph.plotVisible(3));
    QVERIFY(!graph.plotVisible(4));
    const QVector<QPointF> loaded = graph.plotData(3);
    QCOMPARE(loaded.size(), 500);
    for (int k : {0, 100, 499}) QCOMPARE(loaded[k].y(), trace[k].y());
    // The one entry is the export refused before Start. Neither the cancelled dialog nor the
    // loading adds another.
    QVERIFY(w.errorLog().text().count(QStringLiteral("\r\n")) == 1);
    QVERIFY(w.channel().state().acquiring());
}

QTEST_MAIN(TestWaveformExport)
#include "test_waveform_export.moc"
