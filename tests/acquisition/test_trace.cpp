// Decoding a waveform block into a shifted trace and its message text.
#include "acquisition/channel_positions.h"
#include "acquisition/trace.h"
#include "acquisition/trace_state.h"
#include "link/protocol.h"

#include <QtTest>

#include <limits>

namespace {

// A block whose samples are `samples` (the rest zero), with `size` bytes in all.
QByteArray blockOf(const QVector<qint16>& samples, int size = vq::kBlockSize) {
    QByteArray block(size, '\0');
    // A sample is written only if both its bytes fit. With five bytes after the header, k = 2
    // would need a sixth, so the third sample is left out and the fifth byte stays zero.
    for (int k = 0; k < samples.size() && vq::kHeaderSize + 2 * k + 1 < size; ++k) {
        // High byte first. The cast to quint16 keeps the bit pattern of negative samples: -10 is
        // 0xFFF6, stored as 0xFF and 0xF6.
        block[vq::kHeaderSize + 2 * k] = char(quint16(samples[k]) >> 8);
        block[vq::kHeaderSize + 2 * k + 1] = char(quint16(samples[k]) & 0xFF);
    }
    return block;
}

}  // namespace

class TestTrace : public QObject {
    Q_OBJECT

private slots:
    void shiftFollowsPosition_data();
    void shiftFollowsPosition();
    void exampleBlock();
    void messageWritesWholeNumbers();
    void fullRangeSamples();
    void shortBlockGivesOnlyItsSamples();
    void sampleXSpansTenDivisions();
};

void TestTrace::shiftFollowsPosition_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("shift");
    // A division is 50 units and halves go to the even neighbour: 12.5 becomes 12, while 37.5 for
    // 0.75 becomes 38.
    QTest::newRow("0.25 -> 12 (12.5 to even)") << 0.25 << 12;
    QTest::newRow("0.35 -> 18 (17.5 to even)") << 0.35 << 18;
    QTest::newRow("1.5 -> 75") << 1.5 << 75;
    QTest::newRow("0.75 -> 38") << 0.75 << 38;
    QTest::newRow("2.5 -> 125") << 2.5 << 125;
    QTest::newRow("-0.01 -> 0 (-0.5 to even)") << -0.01 << 0;
    QTest::newRow("-4 -> -200") << -4.0 << -200;
}

void TestTrace::shiftFollowsPosition() {
    QFETCH(double, position);
    QFETCH(int, shift);
    vq::ChannelPositions state;
    state.setPosition(2, position);
    QCOMPARE(state.Ch2Position, position);
    QCOMPARE(int(state.Ch2PosCounts), shift);
    const QVector<double> y = vq::decodeTrace(blockOf({0, -10, 100}), state.Ch2PosCounts);
    QCOMPARE(y.size(), vq::kSampleCount);
    QCOMPARE(y[0], double(shift));
    QCOMPARE(y[1], double(shift - 10));
    QCOMPARE(y[2], double(shift + 100));
    // Samples not given to blockOf are zero, so the last one shows the bare shift.
    QCOMPARE(y[499], double(shift));
}

void TestTrace::exampleBlock() {
    QByteArray block(vq::kBlockSize, '\0');
    // The header takes 14 bytes and the first sample bytes 14 and 15, so this is the second
    // sample: 0xFFF6, or -10. Half a division shifts by 25, which gives 15.
    block[16] = char(255);
    block[17] = char(246);
    const QVector<double> y = vq::decodeTrace(block, vq::positionCounts(0.5));
    QCOMPARE(y[0], 25.0);
    QCOMPARE(y[1], 15.0);
    const QString text = vq::traceMessage(1, y);
    QVERIFY(text.startsWith("1,25,15,25,"));
    QVERIFY(text.endsWith(",25\r\n"));
    // One comma stands before each of the 500 samples, as the channel number comes first.
    QCOMPARE(text.count(QLatin1Char(',')), 500);
}

// Every value is cut to a whole number and written as QString::number writes it.
void TestTrace::messageWritesWholeNumbers() {
    // Cutting goes toward zero, so -9.9 gives -9. The last value is the lowest qint64, which a
    // double holds exactly but which has no positive counterpart, so its digits cannot be had by
    // negating it.
    const QVector<double> y{
        0, -1, 7, -9.9, 9.9, -32768, 32967, 1e15, double(std::numeric_limits<qint64>::min())};
    QString expected = QStringLiteral("3");
    for (const double v : y) expected += QLatin1Char(',') + QString::number(qint64(v));
    QCOMPARE(vq::traceMessage(3, y), expected + QStringLiteral("\r\n"));
}

void TestTrace::fullRangeSamples() {
    const QVector<double> y = vq::decodeTrace(blockOf({-32768, 32767, -1, 200}), 0);
    QCOMPARE(y.mid(0, 4), (QVector<double>{-32768, 32767, -1, 200}));
    // A shift past the 16-bit range stays a plain number.
    QCOMPARE(vq::decodeTrace(blockOf({32767}), 200)[0], 32967.0);
}

void TestTrace::shortBlockGivesOnlyItsSamples() {
    // Five bytes after the header are two whole samples and half of a third; the odd byte gives no
    // value. The shift of 1 turns 5 and 6 into 6 and 7.
    QCOMPARE(vq::decodeTrace(blockOf({5, 6, 7}, vq::kHeaderSize + 5), 1), (QVector<double>{6, 7}));
    QVERIFY(vq::decodeTrace(QByteArray(), 0).isEmpty());
    QVERIFY(vq::decodeTrace(QByteArray(vq::kHeaderSize + 1, '\x7f'), 0).isEmpty());
    // Bytes past the block's 500 samples are never read.
    QCOMPARE(vq::decodeTrace(QByteArray(2000, '\0'), 3).size(), vq::kSampleCount);
    QCOMPARE(vq::traceMessage(2, {}), QString("2\r\n"));
}

void TestTrace::sampleXSpansTenDivisions() {
    const vq::TraceState traces;
    QCOMPARE(traces.SampleX.size(), 500);
    // 500 points from -250 to 249 make 50 to a division, one for each decoded sample.
    QCOMPARE(traces.SampleX.first(), -250.0);
    QCOMPARE(traces.SampleX.last(), 249.0);
    QCOMPARE(traces.CurrentChannel, qint16(1));
}

QTEST_GUILESS_MAIN(TestTrace)
#include "test_trace.moc"
