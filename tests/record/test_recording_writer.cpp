// The recorder's commits on a thread of their own: blocks handed on are
// committed in order and the file closed whole; the first failure is said
// once, on the writer's own thread, and never again by finish().

#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_writer.h"
#include "recording_fixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace vq;
using vq::test::simulatedInfo;
using vq::test::simulatedRecordedBlock;

// Drives RecordingWriter with a real Recorder on a file in a temporary folder, then reads what was
// written back through Recording. The slots share no state: each makes its own folder and writer.
// Since append() returns before the commit, blockCount() is polled to learn when blocks have
// reached the file. The QTRY waits also run the event loop, which stopped needs to be delivered,
// and the last slot depends on avoiding that.
class TestRecordingWriter : public QObject {
    Q_OBJECT
private slots:
    void blocksAreCommittedInOrderAndClosedWhole();
    void theFirstFailureIsSaidOnceOnTheWritersThread();
    void aFailureNotYetSaidIsReturnedByFinish();
};

void TestRecordingWriter::blocksAreCommittedInOrderAndClosedWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    constexpr int kBlocks = 40;
    {
        // The writer owns the Recorder, so both are gone at the end of this scope, before the file
        // is examined.
        RecordingWriter writer(std::make_unique<Recorder>(path, simulatedInfo()));
        QSignalSpy stopped(&writer, &RecordingWriter::stopped);
        // Handed on back to back: none waits for the disk, all are committed.
        for (int n = 0; n < kBlocks; ++n) writer.append(simulatedRecordedBlock(n));
        QTRY_COMPARE(writer.blockCount(), kBlocks);
        QVERIFY(writer.recording());
        QVERIFY(writer.fileBytes() > kBlocks * 1000);
        QVERIFY(!writer.finish(simulatedInfo().startTimeMs + 60000));
        QVERIFY(!writer.recording());
        // A block handed on after finish() is dropped, and a second finish() changes nothing: the
        // file below still holds 40 blocks and the first end time, not 0.
        writer.append(simulatedRecordedBlock(kBlocks));
        QVERIFY(!writer.finish(0));
        QCOMPARE(stopped.count(), 0);
    }
    // SQLite removes the write-ahead log when the last connection closes cleanly, so a leftover
    // one would mean an unfinished close.
    QVERIFY(!QFile::exists(path + "-wal"));
    Recording recording(path);
    QCOMPARE(recording.info().endTimeMs, std::optional<qint64>(simulatedInfo().startTimeMs + 60000));
    QCOMPARE(recording.blockCount(), kBlocks);
    for (int n = 0; n < kBlocks; ++n) QCOMPARE(recording.blockAt(n), simulatedRecordedBlock(n));
}

void TestRecordingWriter::theFirstFailureIsSaidOnceOnTheWritersThread() {
    QTemporaryDir dir;
    // A folder inside the temporary one, so that it can be removed with the recording while dir
    // stays.
    QVERIFY(QDir(dir.path()).mkdir("run"));
    const QString path = dir.filePath("run/run.vqrec");
    RecordingWriter writer(std::make_unique<Recorder>(path, simulatedInfo()));
    QThread* saidOn = nullptr;
    QStringList said;
    connect(&writer, &RecordingWriter::stopped, this, [&](const QString& source, const QString& description) {
        saidOn = QThread::currentThread();
        said << source + ": " + description;
    });
    for (int n = 0; n < 3; ++n) writer.append(simulatedRecordedBlock(n));
    // With three blocks known to be committed, the count in the message is fixed: these three and
    // block 3, the first after the removal, make 4.
    QTRY_COMPARE(writer.blockCount(), 3);
    QVERIFY(QDir(dir.filePath("run")).removeRecursively());
    for (int n = 3; n < 8; ++n) writer.append(simulatedRecordedBlock(n));
    QTRY_COMPARE(said.size(), 1);
    QCOMPARE(saidOn, thread());
    QCOMPARE(said[0],
             QStringLiteral("Recording: Recording to %1 stopped after 4 blocks: the file was moved or "
                            "deleted while it was being recorded")
                 .arg(path));
    QVERIFY(!writer.recording());
    writer.append(simulatedRecordedBlock(9));
    QVERIFY(!writer.finish(0));
    // Delivers a second signal if one were queued, so that the count below would show it.
    QCoreApplication::processEvents();
    QCOMPARE(said.size(), 1);
}

void TestRecordingWriter::aFailureNotYetSaidIsReturnedByFinish() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    const QString moved = dir.filePath("moved.vqrec");
    RecordingWriter writer(std::make_unique<Recorder>(path, simulatedInfo()));
    QSignalSpy stopped(&writer, &RecordingWriter::stopped);
    writer.append(simulatedRecordedBlock(0));
    QTRY_COMPARE(writer.blockCount(), 1);
    QVERIFY(QFile::rename(path, moved));
    writer.append(simulatedRecordedBlock(1));
    // No event is handled before finish: the failure comes back from it, and the signal never.
    for (int wait = 0; wait < 1000 && writer.recording(); ++wait) QThread::msleep(5);
    // The sleeping loop gives up after 1000 x 5 ms, 5 s; a QTRY wait here would deliver the signal
    // and leave finish() nothing to return.
    QVERIFY(!writer.recording());
    const std::optional<Failure> failure = writer.finish(0);
    QVERIFY(failure);
    QVERIFY2(failure->description().contains("stopped after 2 blocks"), qPrintable(failure->description()));
    QCoreApplication::processEvents();
    QCOMPARE(stopped.count(), 0);
    // The renamed file holds both blocks.
    Recording recording(moved);
    QCOMPARE(recording.blockCount(), 2);
}

QTEST_GUILESS_MAIN(TestRecordingWriter)
#include "test_recording_writer.moc"
