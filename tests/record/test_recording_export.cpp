// Export of a recording: the shown block, or every block of a time range, as
// the Export Waveform table the window writes for the same block.

#include "files/waveform_csv.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_export.h"
#include "recording_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;
using vq::test::failureOf;
using vq::test::simulatedInfo;
using vq::test::simulatedRecordedBlock;

namespace {

QString textOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What File > Export Waveform writes for the block, built from the block as it was recorded.
QString windowTable(const RecordedBlock& b) {
    WaveformSnapshot s;
    s.channels = {{b.channel, b.raw, b.scales.voltsDiv[std::size_t(b.channel - 1)]}};
    s.timeDiv = b.scales.timeDiv;
    s.timePosition = b.scales.timePosition;
    return waveformCsv(s);
}

}  // namespace

class TestRecordingExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aRangeIsItsBlocksTablesInTimeOrder();
    void theShownBlockIsItsTable();
    void aRangeThatCannotBeWrittenLeavesTheFile();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    std::vector<RecordedBlock> blocks_;
};

void TestRecordingExport::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    path_ = dir_->filePath("run.vqrec");
    blocks_.clear();
    for (int n = 0; n < 6; ++n) blocks_.push_back(simulatedRecordedBlock(n));
    // The clock set back between blocks 3 and 4; other scales from block 2 on.
    blocks_[4].timeMs = blocks_[1].timeMs + 600;
    for (std::size_t n = 2; n < 6; ++n) {
        blocks_[n].scales.voltsDiv = {QStringLiteral("2.000 mV"), QStringLiteral("5.000 V")};
        blocks_[n].scales.timeDiv = QStringLiteral("2.000 ns");
        blocks_[n].scales.timePosition = -1.5;
    }
    blocks_[5].scales.voltsDiv[1] = QStringLiteral("Null");
    Recorder recorder(path_, simulatedInfo());
    for (const RecordedBlock& b : blocks_) QVERIFY(!recorder.append(b));
}

void TestRecordingExport::aRangeIsItsBlocksTablesInTimeOrder() {
    Recording recording(path_);
    const QString csv = dir_->filePath("range.csv");
    // Both ends included.
    QCOMPARE(exportTimeRange(recording, blocks_[1].timeMs, blocks_[3].timeMs, csv), 4);
    const QString expected = windowTable(blocks_[1]) + "\r\n" + windowTable(blocks_[4]) + "\r\n" +
                             windowTable(blocks_[2]) + "\r\n" + windowTable(blocks_[3]);
    QCOMPARE(textOf(csv), expected);

    // In figures: block 1 is channel 2 at 1 V/div, 10 us a sample, the
    // centre half a division late; block 4 channel 1 at 2 mV/div, 40 ps a
    // sample, the centre a division and a half early.
    const QStringList sections = textOf(csv).split("\r\n\r\n");
    QCOMPARE(sections.size(), 4);
    QVERIFY(sections[0].startsWith("Time (s),CH2 (V)\r\n-0.00225,-655.36\r\n-0.00224,-3.04\r\n"));
    QVERIFY(sections[1].startsWith("Time (s),CH1 (V)\r\n-1.3e-08,1.31068\r\n"));
    QCOMPARE(sections[3].count("\r\n"), 501);
}

void TestRecordingExport::theShownBlockIsItsTable() {
    Recording recording(path_);
    const QString csv = dir_->filePath("shown.csv");
    for (const qint64 index : {0, 3}) {
        exportRecordedBlock(recording.blockAt(index), csv);
        QCOMPARE(textOf(csv), windowTable(blocks_[std::size_t(index)]));
    }
}

void TestRecordingExport::aRangeThatCannotBeWrittenLeavesTheFile() {
    Recording recording(path_);
    const QString csv = dir_->filePath("range.csv");
    QFile old(csv);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("kept\r\n") == 6);
    old.close();

    const qint64 last = blocks_[5].timeMs;
    const std::vector<std::pair<std::pair<qint64, qint64>, QString>> cases = {
        {{last + 1, last + 5000}, QStringLiteral("%1 holds no block from ").arg(path_)},
        {{last, blocks_[0].timeMs}, QStringLiteral("%1 holds no block from ").arg(path_)},
        {{blocks_[3].timeMs, last},
         QStringLiteral("Block 5 of %1 (2027-01-01T09:00:06.000Z) cannot be exported: channel 2's volts/div "
                        "is not known (\"Null\")")
             .arg(path_)},
    };
    for (const auto& [range, message] : cases) {
        const QString failure =
            failureOf([&] { exportTimeRange(recording, range.first, range.second, csv); });
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
        QCOMPARE(textOf(csv), QStringLiteral("kept\r\n"));
    }
    const QString nowhere = dir_->filePath("gone/range.csv");
    QVERIFY(failureOf([&] {
                exportTimeRange(recording, 0, last, nowhere);
            }).startsWith("Cannot write " + nowhere));
}

QTEST_GUILESS_MAIN(TestRecordingExport)
#include "test_recording_export.moc"
