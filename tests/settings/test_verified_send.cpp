/*
 * Sends settings through VerifiedSend to a simulated instrument and compares what arrived there,
 * what the sink was told and how long it took, then checks what sendBurst does to the reply
 * time-out. SimLink brings up the simulator and the link to it, while SinkRecord keeps the lines
 * and clears that a send reports. The burst tests use a bare channel with no simulator behind it.
 * Durations are read from the scaled clock, so the scale has to be set before a send is timed.
 */
#include "link/command_channel.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "settings/command_headers.h"
#include "settings/verified_send.h"
#include "test_log_capture.h"
#include "test_sim.h"

#include <QtTest>

#include <memory>

using vq::SettingsTable;

namespace {

// The simulator on its pseudo-terminal, with the program's link to it.
struct SimLink {
    // Members are destroyed in reverse order: the channel goes first, while the log it was given
    // and the simulator at the other end of the line still exist.
    std::unique_ptr<vq::test::Sim> sim;
    vq::test::LogCapture log;
    std::unique_ptr<vq::CommandChannel> channel;

    bool start(const QStringList& faults) {
        QStringList args;
        for (const QString& fault : faults) args << QStringLiteral("--fault") << fault;
        sim = std::make_unique<vq::test::Sim>(args);
        if (!sim->ok()) {
            qWarning("%s", qPrintable(sim->error()));
            return false;
        }
        channel = std::make_unique<vq::CommandChannel>(log.log());
        channel->applyLineSettings(QStringLiteral("19200"), sim->device());
        // Generous, as the waits are scaled down in these tests.
        channel->setReplyTimeout(20000);
        // The line opened and fallen quiet before anything is timed.
        if (channel->SendDSOCmd(QStringLiteral("*IDN?")).isEmpty()) return false;
        // Counting starts after this first query, so received() holds just the lines of the test
        // itself.
        base = sim->markAfter(QStringLiteral("*IDN?"));
        return true;
    }
    // Lines the simulator received since the line was opened, without their CR LF.
    QStringList received() const { return sim ? sim->linesSince(base) : QStringList(); }
    qsizetype base = 0;
};

struct SinkRecord {
    QStringList lines;
    int clears = 0;
    // The callbacks hold a pointer to this record, so it has to outlive every sink made from it.
    // The third callback is left empty.
    vq::MessageSink sink() {
        return {[this] { ++clears; }, [this](const QString& line) { lines << line; }, {}};
    }
};

}  // namespace

Q_DECLARE_METATYPE(vq::VerifyPlan)

class TestVerifiedSend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void confirmedAtOnce();
    void unconfirmed_data();
    void unconfirmed();
    void burstSetsAndRestoresTimeout();
    void burstRestoresTimeoutWhenSendsFail();
    void burstWithoutBaudRateChangesNothing();
};

void TestVerifiedSend::initTestCase() {
    if (qEnvironmentVariable("VQ410_SIM").isEmpty()) QSKIP("the simulator is not built");
    // The 1000 ms waits pass in 50 ms.
    vq::clock::setTimeScale(20.0);
}

void TestVerifiedSend::cleanupTestCase() {
    vq::clock::setTimeScale(1.0);
}

void TestVerifiedSend::confirmedAtOnce() {
    SimLink link;
    QVERIFY(link.start({}));
    SettingsTable table = vq::shippedDefaults();
    table.setCell(3, vq::Ch1Cmd.column, QStringLiteral("1"));
    SinkRecord record;
    const quint32 before = vq::clock::tickCount();
    QVERIFY(vq::VerifiedSend(*link.channel, table, 3, vq::Ch1Cmd.column, vq::Ch1Cmd[1], vq::kChannel1Plan,
                             record.sink()));
    // Even a setting confirmed by its first read-back costs one full wait.
    QVERIFY(vq::clock::tickCount() - before >= quint32(vq::kVerifyWaitMs));
    QCOMPARE(link.received(), (QStringList{":CHAN1:INV 1", ":CHAN1:INV?"}));
    QCOMPARE(record.lines, QStringList{":CHAN1:INV 1"});
    QCOMPARE(record.clears, 0);
}

// Queries and waits agree in every row: a wait belongs to a read-back. The number of sink lines is
// separate, as channel 2 sends three times but reports once. With no read-back the acquisition
// plan still counts as unconfirmed.
void TestVerifiedSend::unconfirmed_data() {
    QTest::addColumn<vq::VerifyPlan>("plan");
    QTest::addColumn<int>("sends");
    QTest::addColumn<int>("queries");
    QTest::addColumn<int>("logLines");
    QTest::addColumn<int>("waits");
    QTest::newRow("channel 1: a line per attempt") << vq::kChannel1Plan << 3 << 3 << 3 << 3;
    QTest::newRow("channel 2: a line per setting") << vq::kChannel2Plan << 3 << 3 << 1 << 3;
    QTest::newRow("trigger: a line per attempt") << vq::kTriggerPlan << 3 << 3 << 3 << 3;
    QTest::newRow("display: one attempt") << vq::kDisplayPlan << 1 << 1 << 1 << 1;
    QTest::newRow("acquisition: no read-back") << vq::kAcquisitionPlan << 1 << 0 << 1 << 0;
}

void TestVerifiedSend::unconfirmed() {
    QFETCH(vq::VerifyPlan, plan);
    QFETCH(int, sends);
    QFETCH(int, queries);
    QFETCH(int, logLines);
    QFETCH(int, waits);
    SimLink link;
    QVERIFY(link.start({QStringLiteral("no-echo")}));
    SettingsTable table = vq::shippedDefaults();
    const int row = vq::TrigCmd.rowOf(2);
    table.setCell(row, vq::TrigCmd.column, QStringLiteral("1"));

    SinkRecord record;
    const quint32 before = vq::clock::tickCount();
    QVERIFY(!vq::VerifiedSend(*link.channel, table, row, vq::TrigCmd.column, vq::TrigCmd[2], plan,
                              record.sink()));
    const quint32 elapsed = vq::clock::tickCount() - before;
    QVERIFY(elapsed >= quint32(waits * vq::kVerifyWaitMs));
    // Without a read-back the lower bound is 0 and would pass for any duration, so a missing wait
    // needs this upper bound.
    if (waits == 0) QVERIFY(elapsed < quint32(vq::kVerifyWaitMs));

    QStringList expected;
    for (int i = 0; i < sends; ++i) {
        expected << QStringLiteral(":TRIG:SLOP 1");
        if (i < queries) expected << QStringLiteral(":TRIG:SLOP?");
    }
    // VerifiedSend can return before the simulator has read the last line, notably when no reply
    // is awaited, so the comparison is retried.
    QTRY_COMPARE(link.received(), expected);
    QCOMPARE(record.lines, QStringList(QList<QString>(logLines, QStringLiteral(":TRIG:SLOP 1"))));
}

void TestVerifiedSend::burstSetsAndRestoresTimeout() {
    vq::test::LogCapture log;
    vq::CommandChannel channel(log.log());
    channel.applyLineSettings(QStringLiteral("9600"), QStringLiteral("1"));
    channel.setChannelDisplayed(2, true);
    const vq::ReplyTiming timing = channel.timing();
    // 1 differs from both time-outs expected below, which shows that the burst ends by setting
    // CmdTimeout and does not bring back the earlier value.
    channel.setReplyTimeout(1);
    SinkRecord record;
    int during = 0;
    // Starts at -1 so that the 1 checked later proves the body ran, and ran after the sink was
    // cleared once.
    int clearsBefore = -1;
    vq::sendBurst(channel, record.sink(), [&] {
        during = channel.replyTimeout();
        clearsBefore = record.clears;
    });
    QCOMPARE(during, 2 * vq::ShortTimeout(timing));
    QCOMPARE(during, 1200);
    QCOMPARE(clearsBefore, 1);
    QCOMPARE(channel.replyTimeout(), vq::CmdTimeout(timing));
}

void TestVerifiedSend::burstRestoresTimeoutWhenSendsFail() {
    vq::test::LogCapture log;
    vq::CommandChannel channel(log.log());
    channel.applyLineSettings(QStringLiteral("19200"), QStringLiteral("1"));
    SinkRecord record;
    // Row kRows lies past a table numbered from 0, which makes the send throw vq::Failure out of
    // the burst's body; the time-out must be set all the same.
    QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::sendBurst(channel, record.sink(), [&] {
                                 SettingsTable table;
                                 vq::VerifiedSend(channel, table, SettingsTable::kRows, 0,
                                                  QStringLiteral(":X"), vq::kChannel1Plan, record.sink());
                             }));
    QCOMPARE(channel.replyTimeout(), 600);
}

void TestVerifiedSend::burstWithoutBaudRateChangesNothing() {
    vq::test::LogCapture log;
    // Line settings never applied: no baud rate to time the replies by.
    vq::CommandChannel channel(log.log());
    channel.setReplyTimeout(777);
    SinkRecord record;
    bool ran = false;
    // The exception comes before the sink is cleared, the body runs or the time-out changes, so a
    // burst that cannot be timed leaves the channel at its 777.
    QVERIFY_THROWS_EXCEPTION(vq::Failure, vq::sendBurst(channel, record.sink(), [&] { ran = true; }));
    QVERIFY(!ran);
    QCOMPARE(record.clears, 0);
    QCOMPARE(channel.replyTimeout(), 777);
}

QTEST_MAIN(TestVerifiedSend)
#include "test_verified_send.moc"
