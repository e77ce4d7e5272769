// Live acquisition: which channel each tick requests, and how blocks are drawn.
#include "acq_rig.h"

#include "acquisition/trace.h"
#include "link/protocol.h"

using acqtest::Rig;
using vq::test::Sim;

namespace {

// Keeps the waveform requests in the order sent and drops everything else the simulator received,
// so the tests can compare exact lists whatever other commands went out.
QStringList requests(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(":ACQ")) out << l;
    return out;
}

QVector<double> plotY(const vq::Graph& graph, int plot) {
    QVector<double> y;
    for (const QPointF& p : graph.plotData(plot)) y << p.y();
    return y;
}

}  // namespace

// The ticks are mostly made by calling the timer's handler directly, which fixes how many there
// are. Tests of drawing alone hand a block to DataReady and need no simulator.
class TestLive : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vq::clock::setTimeScale(acqtest::kTimeScale); }
    void tickChoosesChannel_data();
    void tickChoosesChannel();
    void tickWhileBlockArrivesRequestsNothing();
    void lostBlockIsRequestedAgain();
    void shortBlockDrawsOnlyItsSamples();
    void unknownTagDrawsNothing();
    void runStopAlternates();
    void failedRequestIsLogged();
};

void TestLive::tickChoosesChannel_data() {
    QTest::addColumn<bool>("on1");
    QTest::addColumn<bool>("on2");
    QTest::addColumn<QList<int>>("channels");
    // A new rig starts from channel 1, so the first tick with both channels shown moves on to 2
    // and each later one changes over.
    QTest::newRow("both: alternating from 2") << true << true << QList<int>{2, 1, 2, 1};
    QTest::newRow("only channel 2") << false << true << QList<int>{2, 2, 2};
    QTest::newRow("only channel 1") << true << false << QList<int>{1, 1};
    // With nothing displayed there is no channel to move to, so the starting channel 1 is asked
    // for again and again.
    QTest::newRow("none: the previous again") << false << false << QList<int>{1, 1};
}

void TestLive::tickChoosesChannel() {
    QFETCH(bool, on1);
    QFETCH(bool, on2);
    QFETCH(QList<int>, channels);
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.openLine();
    rig.channel.setChannelDisplayed(1, on1);
    rig.channel.setChannelDisplayed(2, on2);
    for (const int n : channels) {
        // Waits for each block before the next tick, since a tick during a transfer requests
        // nothing and the sequence would come out short.
        QVERIFY(rig.tickAndWait());
        QCOMPARE(int(rig.traces().CurrentChannel), n);
        QCOMPARE(rig.graphDSO->plotData(n).size(), vq::kSampleCount);
        QCOMPARE(rig.graphDSO->plotData(n).first().x(), -250.0);
        QCOMPARE(rig.graphDSO->plotData(n).last().x(), 249.0);
        QCOMPARE(plotY(*rig.graphDSO, n), vq::decodeTrace(rig.traces().block(n), 0));
        QVERIFY(rig.txtMsg->toPlainText().startsWith(QString::number(n) + ","));
        QCOMPARE(rig.traces().block(n).size(), vq::kBlockSize);
        QVERIFY(!rig.channel.blockInFlight());
    }
    QStringList expected;
    for (const int n : channels) expected << QStringLiteral(":ACQ%1:POIN").arg(n);
    QCOMPARE(requests(sim.lines()), expected);
    QVERIFY(rig.channel.AcqPending());
}

void TestLive::tickWhileBlockArrivesRequestsNothing() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.openLine();
    rig.channel.setChannelDisplayed(2, true);
    // The spy is in place before the first tick so that the arrival cannot be missed.
    QSignalSpy drawn(&rig.channel, &vq::CommandChannel::blockArrived);
    rig.live->tmDSO_Timer();
    QVERIFY(rig.channel.blockInFlight());
    // These two ticks fall while the block is under way. They must neither send a request nor
    // advance the channel, which is why CurrentChannel is still 2 and only one request is listed
    // afterwards.
    rig.live->tmDSO_Timer();
    rig.live->tmDSO_Timer();
    QVERIFY(drawn.wait(5000));
    QCOMPARE(int(rig.traces().CurrentChannel), 2);
    QCOMPARE(requests(sim.lines()), QStringList{":ACQ2:POIN"});
    QCOMPARE(rig.traces().Ch2Block.size(), vq::kBlockSize);
    // The block arrived whole and in one piece: the next tick goes on with channel 1.
    QVERIFY(rig.tickAndWait());
    QCOMPARE(requests(sim.lines()), (QStringList{":ACQ2:POIN", ":ACQ1:POIN"}));
}

void TestLive::lostBlockIsRequestedAgain() {
    Sim sim({"--fault", "short-block=100"});
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.openLine();
    QSignalSpy drawn(&rig.channel, &vq::CommandChannel::blockArrived);
    rig.live->tmDSO_Timer();
    // Makes sure the request reached the simulator, so that the wait below is for a block that was
    // really asked for.
    QVERIFY(sim.waitForLine(":ACQ1:POIN"));
    // The rest of the block never comes; the port gives up on it after its time-out.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.channel.blockInFlight(), 5000);
    // An incomplete block is dropped without the arrival signal, so nothing is drawn, but the
    // channel is free for the next tick.
    QCOMPARE(drawn.count(), 0);
    QVERIFY(rig.graphDSO->plotData(1).isEmpty());
    rig.live->tmDSO_Timer();
    QVERIFY(sim.waitForLines(2));
    // Channel 2 is not displayed in a new rig, so the second tick asks for channel 1 once more.
    QCOMPARE(requests(sim.lines()), (QStringList{":ACQ1:POIN", ":ACQ1:POIN"}));
    QVERIFY(rig.log.messages().isEmpty());
}

void TestLive::shortBlockDrawsOnlyItsSamples() {
    // No device is named because the block is passed straight to DataReady and the line is never
    // opened.
    Rig rig(QString{});
    rig.positions().setPosition(1, 0.5);
    // Seven bytes after the header make three samples of two bytes each, and the odd last byte is
    // left out of the drawing.
    QByteArray block(vq::kHeaderSize + 7, '\0');
    // The second sample is 0xFFF6, high byte first and signed, which is -10. Position 0.5 lifts
    // the trace by 25, so the samples 0, -10, 0 are drawn at 25, 15, 25.
    block[vq::kHeaderSize + 2] = char(0xFF);
    block[vq::kHeaderSize + 3] = char(0xF6);
    rig.live->DataReady(1, block);
    // The stored block is the whole input, header and odd byte included.
    QCOMPARE(rig.traces().Ch1Block, block);
    QCOMPARE(plotY(*rig.graphDSO, 1), (QVector<double>{25, 15, 25}));
    QCOMPARE(rig.graphDSO->plotData(1).first().x(), -250.0);
    // The text is kept exactly, CR LF included.
    QCOMPARE(rig.txtMsg->toPlainText(), QString("1,25,15,25\r\n"));
    QVERIFY(rig.log.messages().isEmpty());
}

void TestLive::unknownTagDrawsNothing() {
    Rig rig(QString{});
    // Tag 0 is neither channel. The block has full size and non-zero bytes, so only the tag can be
    // the reason for ignoring it.
    rig.live->DataReady(0, QByteArray(vq::kBlockSize, '\1'));
    QVERIFY(rig.traces().Ch1Block.isEmpty() && rig.traces().Ch2Block.isEmpty());
    QVERIFY(rig.graphDSO->plotData(2).isEmpty());
    QVERIFY(rig.txtMsg->toPlainText().isEmpty());
}

void TestLive::runStopAlternates() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.openLine();
    rig.cmdRunStop->click();
    QCOMPARE(rig.cmdRunStop->text(), acqtest::messageFor(vq::Message::Run));
    rig.cmdRunStop->click();
    QCOMPARE(rig.cmdRunStop->text(), acqtest::messageFor(vq::Message::Stop));
    QVERIFY(sim.waitForLines(2));
    // The first click sends :Stop and the caption turns to the Run message; the second does the
    // reverse. So the caption offers the next action, not the current state.
    QCOMPARE(sim.lines(), (QStringList{":Stop", ":Run"}));
    QVERIFY(!rig.acquiring());
}

void TestLive::failedRequestIsLogged() {
    // /dev/null is not a directory, so no port can exist below it and opening is bound to fail.
    Rig rig("/dev/null/no-such-port");
    rig.openLine();
    rig.channel.startAcquisition();
    rig.live->tmDSO_Timer();
    // Exactly one entry is expected after the whole sequence, and its prefix names the request as
    // the step that failed.
    QCOMPARE(rig.log.messages().size(), 1);
    QVERIFY(rig.log.messages().first().startsWith("AcqDSO : "));
    QVERIFY(rig.channel.AcqPending());
    QVERIFY(!rig.acquiring());
}

QTEST_MAIN(TestLive)
#include "test_live.moc"
