// A recording on a real SQLite file: what is recorded is read back, also
// while it grows and by another SQLite client; what is not a recording, or
// is being recorded already, is refused.

#include "record/recorder.h"
#include "record/recording.h"
#include "record/sqlite_db.h"
#include "recording_fixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;
using vq::test::failureOf;
using vq::test::simulatedInfo;
using vq::test::simulatedRecordedBlock;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void blocksRecordedAreBlocksRead();
    void aRecordingIsReadWhileItGrows();
    void theBlockNearestATime();
    void whatIsNoRecordingIsRefused();
    void aSecondRecorderIsRefused();
    void anotherSqliteClientReadsItWhileItGrows();
};

void TestRecording::blocksRecordedAreBlocksRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    std::vector<RecordedBlock> blocks;
    for (int n = 0; n < 4; ++n) blocks.push_back(simulatedRecordedBlock(n));
    // A block cut short, scales the instrument never answered, a label with
    // a character outside ASCII (on the other channel), the same time twice.
    blocks[1].raw.chop(401);
    blocks[2].scales.voltsDiv = {QStringLiteral("Null"), QString()};
    blocks[2].scales.timeDiv = QStringLiteral("Not Initialized");
    blocks[3].scales.voltsDiv[0] = QStringLiteral("1.000 µV");
    blocks[3].timeMs = blocks[2].timeMs;

    const RecordingInfo info = simulatedInfo();
    {
        Recorder recorder(path, info);
        for (const RecordedBlock& b : blocks) QVERIFY(!recorder.append(b));
        // A block of no channel is not recorded and does not stop the recording.
        RecordedBlock stray = simulatedRecordedBlock(9);
        stray.channel = 0;
        QVERIFY(!recorder.append(stray));
        QCOMPARE(recorder.blockCount(), 4);
        QVERIFY(recorder.fileBytes() > 4 * 1000);
        QVERIFY(!recorder.finish(info.startTimeMs + 6000));
        QVERIFY(!recorder.recording());
    }
    // Closed whole, the recording is one file.
    QVERIFY(!QFile::exists(path + "-wal"));

    {
        Recording recording(path);
        QCOMPARE(recording.blockCount(), 4);
        for (int n = 0; n < 4; ++n) QCOMPARE(recording.blockAt(n), blocks[std::size_t(n)]);
        QVERIFY(failureOf([&] { recording.blockAt(4); }).contains("holds no block 4"));
        QVERIFY(failureOf([&] { recording.blockAt(-1); }).contains("holds no block -1"));

        const RecordingInfo back = recording.info();
        QCOMPARE(back.line, info.line);
        QCOMPARE(back.settingsTable, info.settingsTable);
        QCOMPARE(back.startTimeMs, info.startTimeMs);
        QCOMPARE(back.endTimeMs, std::optional<qint64>(info.startTimeMs + 6000));
        QCOMPARE(back.schemaVersion, 1);
        QVERIFY(!back.programVersion.isEmpty());
    }
    // Nor does reading it leave anything beside it.
    QVERIFY(!QFile::exists(path + "-wal") && !QFile::exists(path + "-shm"));

    // The scales as numbers, for readers of the file: the block's own
    // channel in volts a division, none where the label holds no number.
    SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
    SqliteStatement numbers(db, "SELECT volts_per_div, seconds_per_div FROM block ORDER BY id");
    const std::vector<std::pair<QVariant, QVariant>> expected = {
        {0.5, 5e-4}, {1.0, 5e-4}, {QVariant(), QVariant()}, {1.0, 5e-4}};
    for (const auto& [volts, seconds] : expected) {
        QVERIFY(numbers.step("reading"));
        QCOMPARE(numbers.isNull(0) ? QVariant() : QVariant(numbers.real(0)), volts);
        QCOMPARE(numbers.isNull(1) ? QVariant() : QVariant(numbers.real(1)), seconds);
    }
    numbers.reset();
}

void TestRecording::aRecordingIsReadWhileItGrows() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    Recorder recorder(path, simulatedInfo());
    Recording recording(path);
    QCOMPARE(recording.blockCount(), 0);
    QVERIFY(!recording.timeSpan());
    QVERIFY(!recording.indexNearest(0));
    QVERIFY(!recording.info().endTimeMs);

    for (int n = 0; n < 3; ++n) QVERIFY(!recorder.append(simulatedRecordedBlock(n)));
    QCOMPARE(recording.blockCount(), 3);
    QCOMPARE(recording.blockAt(2), simulatedRecordedBlock(2));
    QVERIFY(!recorder.append(simulatedRecordedBlock(3)));
    QCOMPARE(recording.blockCount(), 4);
    QCOMPARE(recording.blockAt(3), simulatedRecordedBlock(3));
    QCOMPARE(recording.timeSpan()->lastMs, simulatedRecordedBlock(3).timeMs);

    // A reader opened meanwhile does not keep the recorder from closing the file whole.
    QVERIFY(!recorder.finish(simulatedRecordedBlock(4).timeMs));
    QVERIFY(recording.info().endTimeMs);
    QCOMPARE(recording.blockCount(), 4);
}

void TestRecording::theBlockNearestATime() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    // Times out of order (the clock was set back) and one time twice.
    const std::vector<qint64> times = {1000, 2000, 4000, 3000, 4000};
    {
        Recorder recorder(path, simulatedInfo());
        for (std::size_t n = 0; n < times.size(); ++n) {
            RecordedBlock b = simulatedRecordedBlock(qint64(n));
            b.timeMs = times[n];
            QVERIFY(!recorder.append(b));
        }
    }
    Recording recording(path);
    QCOMPARE(recording.timeSpan()->firstMs, 1000);
    QCOMPARE(recording.timeSpan()->lastMs, 4000);
    const std::vector<std::pair<qint64, qint64>> cases = {
        {std::numeric_limits<qint64>::min(), 0},  // before the first
        {1000, 0},                                // exactly
        {1400, 0},                                // nearer the earlier
        {1500, 0},                                // as near to both: the earlier
        {1600, 1},                                // nearer the later
        {3200, 3},                                // the block recorded later, by time
        {4000, 2},                                // the first block of that time
        {std::numeric_limits<qint64>::max(), 4},  // after the last: the last of that time
    };
    for (const auto& [time, index] : cases) QCOMPARE(recording.indexNearest(time), std::optional(index));
}

void TestRecording::whatIsNoRecordingIsRefused() {
    QTemporaryDir dir;
    const QString text = dir.filePath("text.vqrec");
    writeBytes(text, "Time (s),CH1 (V)\r\n-0.0025,1\r\n");
    const QString other = dir.filePath("other.vqrec");
    {
        SqliteConnection db(other, SqliteConnection::Mode::ReadWrite);
        db.exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine')", "making");
    }
    const QString newer = dir.filePath("newer.vqrec");
    {
        Recorder recorder(newer, simulatedInfo());
        QVERIFY(!recorder.append(simulatedRecordedBlock(0)));
    }
    {
        SqliteConnection db(newer, SqliteConnection::Mode::ReadWrite);
        db.exec("PRAGMA user_version = 2", "making");
    }
    const QString empty = dir.filePath("empty.vqrec");
    writeBytes(empty, {});

    struct Case {
        QString path;
        QString reading;    // what the reader says
        QString recording;  // what the recorder says; empty when it records there
    };
    const std::vector<Case> cases = {
        {text, "is not a VQ-410 recording: it is not an SQLite database",
         "is not a VQ-410 recording: it is not an SQLite database"},
        {other, "is not a VQ-410 recording: it is another program's database",
         "is not a VQ-410 recording: it is another program's database"},
        {newer, "was recorded by a newer vq410 (recording format 2; this version knows formats up to 1)",
         "was recorded by a newer vq410"},
        {dir.path(), "is not a VQ-410 recording: it is not a file", "it is not a file"},
        {dir.filePath("missing.vqrec"), "does not exist", ""},
        {empty, "is not a VQ-410 recording: it holds nothing", ""},
        {dir.filePath("gone/run.vqrec"), "does not exist", "the file or its folder does not exist"},
    };
    for (const Case& c : cases) {
        const QByteArray before = bytesOf(c.path);
        const QString read = failureOf([&] { Recording r(c.path); });
        QVERIFY2(read.startsWith(c.path) && read.contains(c.reading), qPrintable(read));
        const QString record = failureOf([&] { Recorder r(c.path, simulatedInfo()); });
        if (c.recording.isEmpty()) {
            QVERIFY2(record.isEmpty(), qPrintable(record));
            continue;
        }
        QVERIFY2(record.contains(c.path) && record.contains(c.recording), qPrintable(record));
        // Refused is untouched: no file made, no byte changed.
        QCOMPARE(bytesOf(c.path), before);
        for (const char* beside : {"-wal", "-shm", "-lock"}) QVERIFY(!QFile::exists(c.path + beside));
    }
    QCOMPARE(Recording(dir.filePath("missing.vqrec")).blockCount(), 0);
}

void TestRecording::aSecondRecorderIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    auto first = std::make_unique<Recorder>(path, simulatedInfo());
    QVERIFY(!first->append(simulatedRecordedBlock(0)));
    // Also under another name of the same file.
    const QString alias = dir.filePath("alias.vqrec");
    QVERIFY(QFile::link(path, alias));
    for (const QString& name : {path, alias}) {
        const QString refused = failureOf([&] { Recorder second(name, simulatedInfo()); });
        QVERIFY2(refused.contains("is being recorded by another program"), qPrintable(refused));
    }

    // The first goes on, and readers read.
    QVERIFY(!first->append(simulatedRecordedBlock(1)));
    QCOMPARE(Recording(path).blockCount(), 2);

    // Once it is done, a new recording may replace it.
    QVERIFY(!first->finish(0));
    Recorder again(path, simulatedInfo());
    QVERIFY(!again.append(simulatedRecordedBlock(5)));
    Recording recording(path);
    QCOMPARE(recording.blockCount(), 1);
    RecordedBlock expected = simulatedRecordedBlock(5);
    expected.index = 0;
    QCOMPARE(recording.blockAt(0), expected);
    QVERIFY(!recording.info().endTimeMs);
}

void TestRecording::anotherSqliteClientReadsItWhileItGrows() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) QSKIP("no python3 on this machine");
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    Recorder recorder(path, simulatedInfo());
    for (int n = 0; n < 2; ++n) QVERIFY(!recorder.append(simulatedRecordedBlock(n)));

    // The README's example, for block 1.
    QProcess p;
    p.start(python, {"-c",
                     "import sqlite3, struct, sys\n"
                     "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                     "t, ch, vdiv, raw = db.execute('SELECT time_ms, channel, volts_per_div, raw FROM block "
                     "WHERE id = ?', (1,)).fetchone()\n"
                     "counts = struct.unpack_from('>%dh' % ((len(raw) - 14) // 2), raw, 14)\n"
                     "print(t, ch, len(counts), [c * vdiv / 50 for c in counts[:3]])\n",
                     path});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    const RecordedBlock b = simulatedRecordedBlock(1);
    // Block 1 is channel 2 at 1 V/div: -32768 counts, then (37 + 11k) % 401 - 200.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             QStringLiteral("%1 2 500 [-655.36, -3.04, -2.82]").arg(b.timeMs));
    QVERIFY(!recorder.append(simulatedRecordedBlock(2)));
}

QTEST_GUILESS_MAIN(TestRecording)
#include "test_recording.moc"
