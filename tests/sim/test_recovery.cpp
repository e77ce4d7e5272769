// Ending a fault without the program noticing anything but the line: faults
// cleared by SIGUSR1, a frozen simulator thawed, and a restart on the same link,
// all through the test wrapper vq::test::Sim the program's tests use.
#include "sim_session.h"
#include "test_sim.h"

#include <QFileInfo>
#include <QTest>

#include <termios.h>

using vq::test::Sim;

namespace {

constexpr int kBlock = 1014;
const QByteArray kIdentity("VELNOR,VQ-410,SIM,1.0");

QStringList faultArgs(const QStringList& faults) {
    QStringList args;
    for (const QString& fault : faults) args << "--fault" << fault;
    return args;
}

}  // namespace

class TestSimRecovery : public QObject {
    Q_OBJECT

private slots:
    void clearedFaultsAnswerNormallyWithStateKept_data();
    void clearedFaultsAnswerNormallyWithStateKept();
    void frozenSimulatorAnswersAfterThaw_data();
    void frozenSimulatorAnswersAfterThaw();
    void restartKeepsTheLinkAndTheLog_data();
    void restartKeepsTheLinkAndTheLog();
};

void TestSimRecovery::clearedFaultsAnswerNormallyWithStateKept_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("silent") << QStringList{"silent"};
    QTest::newRow("garbage") << QStringList{"garbage"};
    QTest::newRow("slower than any time-out") << QStringList{"slow=60000"};
    QTest::newRow("no-echo") << QStringList{"no-echo"};
    QTest::newRow("short-block") << QStringList{"short-block=100"};
    QTest::newRow("hangup-in-block") << QStringList{"hangup-in-block=100"};
    // Three lines are handled before the clear; five more follow it.
    QTest::newRow("hangup-after") << QStringList{"hangup-after=5"};
    QTest::newRow("several at once") << QStringList{"no-echo", "slow=60000", "short-block=0"};
}

void TestSimRecovery::clearedFaultsAnswerNormallyWithStateKept() {
    QFETCH(QStringList, faults);
    Sim sim(faultArgs(faults));
    VQ_REQUIRE_SIM(sim);
    LineEnd line;
    QVERIFY(line.open(sim.path()));
    line.send(":CHAN1:SCAL 2");
    line.send(":TRIG:SLOP 1");
    line.send("*IDN?");  // answered as the fault has it, or held back
    QVERIFY(sim.waitForLine("*IDN?"));
    // The simulator is idle or sending garbage now: either way it must notice.
    QVERIFY(sim.clearFaults());
    // Garbage already on its way may precede the first reply; it holds no LF.
    tcflush(line.fd(), TCIFLUSH);
    line.send(":CHAN1:SCAL?");
    const QByteArray first = line.readLine();
    QVERIFY2(first.endsWith("2.000 V\n"), first.right(40).toHex().constData());
    QCOMPARE(line.query(":TRIG:SLOP?"), QByteArray("1"));
    line.send(":ACQ1:POIN");
    QCOMPARE(line.readBytes(kBlock).size(), kBlock);
    QCOMPARE(line.query("*IDN?"), kIdentity);
    QCOMPARE(line.query(":CHAN1:SCAL?"), QByteArray("2.000 V"));
    QVERIFY(!sim.waitForExit(0));
}

void TestSimRecovery::frozenSimulatorAnswersAfterThaw_data() {
    QTest::addColumn<bool>("midBlock");
    QTest::newRow("idle") << false;
    QTest::newRow("in the middle of a paced block") << true;
}

void TestSimRecovery::frozenSimulatorAnswersAfterThaw() {
    QFETCH(bool, midBlock);
    Sim sim({}, QString(), !midBlock);
    VQ_REQUIRE_SIM(sim);
    LineEnd line;
    QVERIFY(line.open(sim.path(), B9600));
    QCOMPARE(line.query("*IDN?"), kIdentity);
    QByteArray block;
    if (midBlock) {
        line.send(":ACQ1:POIN");
        block = line.readBytes(100);  // about a tenth of the block's second
        QCOMPARE(block.size(), 100);
    }
    QVERIFY(sim.freeze());
    line.send("*IDN?");
    // Only bytes written before the freeze may still come.
    block += line.readUntilQuiet(300);
    const qsizetype whileFrozen = block.size();
    QVERIFY(sim.thaw());
    if (midBlock) {
        block += line.readBytes(kBlock - int(block.size()), 10000);
        QCOMPARE(block.size(), kBlock);
        QVERIFY2(whileFrozen < kBlock, "the block was not interrupted by the freeze");
    } else {
        QVERIFY(block.isEmpty());
    }
    QCOMPARE(line.readLine(), kIdentity + '\n');
}

void TestSimRecovery::restartKeepsTheLinkAndTheLog_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("link");
    QTest::newRow("silent") << QStringList{"silent"} << false << true;
    QTest::newRow("after a hang-up") << QStringList{"hangup-after=2"} << false << true;
    QTest::newRow("frozen") << QStringList{} << true << true;
    QTest::newRow("without a link") << QStringList{"silent"} << false << false;
}

void TestSimRecovery::restartKeepsTheLinkAndTheLog() {
    QFETCH(QStringList, faults);
    QFETCH(bool, frozen);
    QFETCH(bool, link);
    const QString linkPath = link ? testOutputPath("vq410-restart-link") : QString();
    Sim sim(faultArgs(faults), linkPath);
    VQ_REQUIRE_SIM(sim);
    const QString firstTerminal = sim.path();
    // The old terminal stays open on this side, as a program may keep it.
    LineEnd old;
    QVERIFY(old.open(link ? linkPath : sim.path()));
    old.send(":CHAN1:SCAL 2");
    old.send("*IDN?");
    const qsizetype mark = sim.markAfter("*IDN?");
    if (frozen) QVERIFY(sim.freeze());
    if (faults.contains("hangup-after=2")) {
        QCOMPARE(old.readLine(), kIdentity + '\n');
        QVERIFY(sim.waitForExit());
        QVERIFY(!sim.clearFaults());
    }

    QVERIFY2(sim.restart(), qPrintable(sim.error()));
    // The old terminal is still open here, so the new one has another number.
    QVERIFY(sim.path() != firstTerminal);
    if (link) QCOMPARE(QFileInfo(linkPath).symLinkTarget(), sim.path());
    LineEnd line;
    QVERIFY(line.open(link ? linkPath : sim.path()));
    QCOMPARE(line.query("*IDN?"), kIdentity);
    // A fresh instrument in its start-up state, without the old faults.
    QCOMPARE(line.query(":CHAN1:SCAL?"), QByteArray("1.000 V"));
    // The log goes on in the same file, so the mark still counts.
    QCOMPARE(sim.linesSince(mark), (QStringList{"*IDN?", ":CHAN1:SCAL?"}));
}

QTEST_GUILESS_MAIN(TestSimRecovery)
#include "test_recovery.moc"
