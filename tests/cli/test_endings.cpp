// How vq410-cli's longer commands end: Ctrl+C or SIGTERM in the middle of a
// capture and of a recording leave the front panel handed back once, a
// whole file and a recording that passes its integrity check; a time range
// exported from a recording is what capture writes of the same blocks.
#include "cli_rig.h"
#include "record/recording.h"
#include "record/recording_schema.h"
#include "record/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

using namespace vq::test;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString integrityOf(const QString& path) {
    vq::SqliteConnection db(path, vq::SqliteConnection::Mode::ReadOnly);
    vq::SqliteStatement check(db, "PRAGMA integrity_check");
    QStringList result;
    while (check.step(QStringLiteral("checking"))) result << check.text(0);
    return result.join(QLatin1Char('\n'));
}

// Waits until the instrument has been asked for `blocks` blocks in all.
bool waitForRequests(const Sim& sim, int blocks) {
    return waitUntil([&] { return sim.lines().filter(QStringLiteral(":POIN")).size() >= blocks; }, 20000);
}

// The temporaries an atomic save leaves while it writes.
QStringList temporariesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".vq410-save-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

class CliEndingsTest : public QObject {
    Q_OBJECT
private slots:
    // Mid-capture, the blocks that came whole are written whole and the status says it was cut short.
    void aSignalEndsACaptureCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void aSignalEndsACaptureCleanly() {
        QFETCH(int, signal);
        // Paced at the line's speed, so that a block is on its way when the signal comes.
        Sim sim({}, QString(), false);
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("c.csv"));
        CliProcess tool(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("capture"),
                                 QStringLiteral("--for"), QStringLiteral("1h"), QStringLiteral("--rate"),
                                 QStringLiteral("line"), QStringLiteral("-o"), path});
        QVERIFY(waitForRequests(sim, 3));
        QVERIFY(tool.signal(signal));
        const CliRun run = tool.finish();
        QCOMPARE(run.status, 128 + signal);
        // The simulator logs what it read a moment after the tool has ended.
        QTRY_COMPARE_WITH_TIMEOUT(sim.lines().value(sim.lines().size() - 1), QStringLiteral(":SYST:UNL"),
                                  5000);
        QCOMPARE(sim.lines().count(QStringLiteral(":SYST:UNL")), 1);
        const QStringList tables = QString::fromUtf8(fileBytes(path)).split(QStringLiteral("\r\n\r\n"));
        QVERIFY2(tables.size() >= 2, qPrintable(run.err));
        for (const QString& table : tables) {
            QVERIFY(table.startsWith(QStringLiteral("Time (s),CH1 (V)\r\n")));
            QCOMPARE(table.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 501);
        }
        QVERIFY(tables.last().endsWith(QStringLiteral("\r\n")));
        QCOMPARE(temporariesIn(folder.path()), QStringList());
        // The block on its way was let in: the next program finds a quiet line.
        setInstrument(sim, {QStringLiteral(":TIM:SCAL?")});
    }

    // Ctrl+C is how a recording ends: closed whole, every block in it, status 0.
    void ctrlCClosesARecordingWhole() {
        Sim sim({}, QString(), false);
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("run.vqrec"));
        CliProcess tool(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("--baud"),
                                 QStringLiteral("115200"), QStringLiteral("record"), QStringLiteral("-o"),
                                 path, QStringLiteral("--rate"), QStringLiteral("line"),
                                 QStringLiteral("--channel"), QStringLiteral("both")});
        QVERIFY(waitForRequests(sim, 4));
        QVERIFY(tool.signal(SIGINT));
        const CliRun run = tool.finish();
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(sim.lines().count(QStringLiteral(":SYST:UNL")), 1, 5000);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QCOMPARE(integrityOf(path), QStringLiteral("ok"));
        vq::Recording recording(path);
        QVERIFY(recording.info().endTimeMs.has_value());
        QCOMPARE(recording.info().line.baudRate, QStringLiteral("115200"));
        const qint64 blocks = recording.blockCount();
        // Every block asked for but the one let in after the signal.
        const qint64 asked = sim.lines().filter(QStringLiteral(":POIN")).size();
        QVERIFY2(blocks >= asked - 1 && blocks >= 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(blocks).arg(asked)));
        for (qint64 i = 0; i < blocks; ++i) {
            const vq::RecordedBlock block = recording.blockAt(i);
            QCOMPARE(block.channel, int(i % 2) + 1);
            QCOMPARE(block.raw.size(), 1014);
            QCOMPARE(block.scales.voltsDiv[0], QStringLiteral("1.000 V"));
            QCOMPARE(block.scales.timeDiv, QStringLiteral("500.0 us"));
        }
    }

    // --max-size ends a recording as its end would, once it takes that much of
    // the disk with its log: closed whole, no larger, status 0, told once.
    void aRecordEndsAtItsSizeLimit() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("limited.vqrec"));
        const CliRun run =
            cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("record"),
                         QStringLiteral("-o"), path, QStringLiteral("--max-size"), QStringLiteral("256k"),
                         QStringLiteral("--rate"), QStringLiteral("line"), QStringLiteral("--json")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QStringLiteral("vq410-cli: %1 reached its size limit\n").arg(path));
        // The limit is checked as each block is handed on, so one more block's pages may pass it.
        QVERIFY2(QFileInfo(path).size() <= 256 * 1024 + 16 * 1024,
                 qPrintable(QString::number(QFileInfo(path).size())));
        vq::Recording recording(path);
        QVERIFY(recording.info().endTimeMs.has_value());
        QVERIFY(recording.blockCount() >= 10);
        QVERIFY(run.out.contains(QStringLiteral("\"blocks\":%1").arg(recording.blockCount())));
    }

    // The simulator's trace is triggered and free of noise, so every block of
    // a channel is the same: a range of the recording, exported, is what a
    // capture of the same channels writes, byte for byte.
    void exportOfARangeEqualsTheCaptureOfTheSameBlocks() {
        // Paced, so that every block has a time of its own.
        Sim sim({}, QString(), false);
        VQ_REQUIRE_SIM(sim);
        setInstrument(sim, {QStringLiteral(":CHAN1:SCAL 2E-1"), QStringLiteral(":CHAN2:SCAL 5E-1"),
                            QStringLiteral(":TIM:SCAL 1E-4"), QStringLiteral(":TIM:DEL -2E-4")});
        ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("run.vqrec"));
        const QStringList line{QStringLiteral("--port"), sim.device(), QStringLiteral("--baud"),
                               QStringLiteral("115200")};
        const CliRun recorded =
            cli(folder, line + QStringList{QStringLiteral("record"), QStringLiteral("-o"), path,
                                           QStringLiteral("--for"), QStringLiteral("1s"),
                                           QStringLiteral("--rate"), QStringLiteral("line"),
                                           QStringLiteral("--channel"), QStringLiteral("both")});
        QCOMPARE(recorded.status, 0);
        qint64 fromMs = 0, toMs = 0;
        {
            vq::Recording recording(path);
            QVERIFY(recording.blockCount() >= 6);
            // Blocks 2 to 5: channel 1, 2, 1, 2, as the capture takes them.
            fromMs = recording.blockAt(2).timeMs;
            toMs = recording.blockAt(5).timeMs;
            QVERIFY(recording.blockAt(1).timeMs < fromMs && recording.blockAt(6).timeMs > toMs);
        }
        const QString exported = folder.file(QStringLiteral("exported.csv"));
        const CliRun exporting = cli(
            folder, {QStringLiteral("export"), path, QStringLiteral("--from"), vq::recording::isoTime(fromMs),
                     QStringLiteral("--to"), vq::recording::isoTime(toMs), QStringLiteral("-o"), exported});
        QCOMPARE(exporting.err, QString());
        QCOMPARE(exporting.status, 0);
        const CliRun captured = cli(
            folder, line + QStringList{QStringLiteral("capture"), QStringLiteral("-n"), QStringLiteral("4"),
                                       QStringLiteral("--channel"), QStringLiteral("both"),
                                       QStringLiteral("--rate"), QStringLiteral("line")});
        QCOMPARE(captured.status, 0);
        QCOMPARE(fileBytes(exported).count("Time (s)"), 4);
        QCOMPARE(QString::fromUtf8(fileBytes(exported)), captured.out);
        // The range by durations after the first block, to standard output.
        const CliRun all = cli(folder, {QStringLiteral("export"), path, QStringLiteral("--from"),
                                        QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1h"),
                                        QStringLiteral("-o"), QStringLiteral("-")});
        QCOMPARE(all.status, 0);
        QVERIFY(all.out.contains(captured.out));
    }
};

QTEST_MAIN(CliEndingsTest)
#include "test_endings.moc"
