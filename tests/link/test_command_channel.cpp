// The command channel over the simulator's pseudo-terminal.
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "link_rig.h"
#include "test_sim.h"

using namespace vq;
using vq::test::Sim;

namespace {

using Rig = vq::test::LinkRig;

}  // namespace

class CommandChannelTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clock::setTimeScale(20.0); }

    void commandIsWrittenAndNothingRead() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        const QString reply = rig.channel.SendDSOCmd(kRunCommand);
        QCOMPARE(reply, QString());
        QVERIFY(!reply.isNull());
        QVERIFY(rig.channel.LinkOk());
        QVERIFY(rig.channel.PanelLocked());
        QVERIFY(sim.waitForLog(6));
        QCOMPARE(sim.log(), QByteArray(":Run\r\n"));
    }

    void queryReturnsTheTrimmedReply() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL 1E-3"));
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("1.000 ms"));
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("CHAN1:OFFS?")), QStringLiteral("0.000 V"));
        QCOMPARE(sim.log(), QByteArray(":TIM:SCAL 1E-3\r\n:TIM:SCAL?\r\nCHAN1:OFFS?\r\n"));
        QCOMPARE(rig.log.text(), QString());
    }

    void timeOutClearsLinkOkOnly_data() {
        QTest::addColumn<bool>("lockedBefore");
        QTest::newRow("panel locked before") << true;
        QTest::newRow("panel free before") << false;
    }
    void timeOutClearsLinkOkOnly() {
        QFETCH(bool, lockedBefore);
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        if (lockedBefore) rig.channel.SendDSOCmd(kRunCommand);
        QCOMPARE(rig.channel.PanelLocked(), lockedBefore);
        const quint32 start = clock::tickCount();
        const QString reply = rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?"));
        QVERIFY(quint32(clock::tickCount() - start) >= 600);  // waited the port's time-out
        QCOMPARE(reply, QString());
        QVERIFY(!rig.channel.LinkOk());
        QCOMPARE(rig.channel.PanelLocked(), lockedBefore);
        QCOMPARE(rig.log.text(), QString());
        // A time-out is not retried: the query went out once.
        const QByteArray sent = QByteArray(lockedBefore ? ":Run\r\n" : "") + ":TIM:SCAL?\r\n";
        QVERIFY(sim.waitForLog(sent.size()));
        QCOMPARE(sim.log(), sent);
    }

    void unlockSendsOnceUntilTheNextExchange() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        QSignalSpy released(&rig.channel, &CommandChannel::panelReleased);
        rig.channel.UnlockDSO();  // nothing sent yet: nothing to hand back
        rig.channel.SendDSOCmd(kStopCommand);
        rig.channel.UnlockDSO();
        QVERIFY(!rig.channel.PanelLocked());
        rig.channel.UnlockDSO();
        QCOMPARE(released.size(), 1);
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QVERIFY(rig.channel.PanelLocked());
        QCOMPARE(sim.log(), QByteArray(":Stop\r\n:SYST:UNL\r\n*IDN?\r\n"));
    }

    void failedQueryIsSentOnceMore() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        // The pseudo-terminal keeps 8 data bits: the first prepare reports it
        // once, with the port left open, and the re-send goes through.
        rig.port.setDataBits(7);
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QString());
        QVERIFY(rig.channel.LinkOk());
        QCOMPARE(rig.log.text(), QString());
        QCOMPARE(sim.log(), QByteArray(":TIM:SCAL?\r\n"));
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    }

    void failuresAreLoggedOnceWithoutRetryingForever_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("query") << QStringLiteral("*IDN?");
        QTest::newRow("command") << QStringLiteral(":Run");
    }
    void failuresAreLoggedOnceWithoutRetryingForever() {
        QFETCH(QString, command);
        QTemporaryDir dir;
        Rig rig(dir.filePath(QStringLiteral("no-such-tty")));
        QCOMPARE(rig.channel.SendDSOCmd(command), QString());
        const QStringList entries = rig.entries();
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries[0].contains(QStringLiteral("  RS232 - SendDSOCmd : Cannot open ") + dir.filePath(QStringLiteral("no-such-tty")) + ": "),
                 qPrintable(entries[0]));
        QVERIFY(!rig.channel.LinkOk());
        QVERIFY(!rig.channel.PanelLocked());
    }

    void twoFailuresReachTheMirrorInOrder() {
        QTemporaryDir dir;
        Rig rig(dir.filePath(QStringLiteral("absent")));
        rig.log.setMirrorPath(dir.filePath(QStringLiteral("dso.err")));
        rig.channel.SendDSOCmd(kRunCommand);
        rig.timing.BaudRate = 0;
        rig.channel.SendCmd(QStringLiteral(":TIM:SCAL?"));
        QFile file(dir.filePath(QStringLiteral("dso.err")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].isEmpty());
        const QRegularExpression first(QStringLiteral("^\\S.*  RS232 - SendDSOCmd : Cannot open .*\r$"));
        QVERIFY2(first.match(QString::fromUtf8(lines[0])).hasMatch(), lines[0].constData());
        // SendCmd logs the source immediately followed by the description.
        QVERIFY2(lines[1].endsWith("  VQ410 - VQ410Baud rate is not set\r"), lines[1].constData());
    }

    void startAndStopDriveTheTimerAndFlags() {
        Rig rig(QStringLiteral("/dev/null-unused"));
        QSignalSpy started(&rig.channel, &CommandChannel::acquisitionStarted);
        QSignalSpy paused(&rig.channel, &CommandChannel::acquisitionPaused);
        rig.channel.StartAcq();
        QVERIFY(rig.channel.AcqPending());
        QVERIFY(rig.timer.isEnabled());
        QCOMPARE(started.size(), 1);
        rig.channel.StopAcq();
        QVERIFY(!rig.channel.AcqPending());
        QVERIFY(!rig.timer.isEnabled());
        QCOMPARE(paused.size(), 1);
        rig.channel.resumeLiveDisplay();
        QVERIFY(rig.timer.isEnabled());
        QVERIFY(!rig.channel.AcqPending());
        QCOMPARE(started.size(), 2);
        QCOMPARE(rig.log.text(), QString());
    }

    void stopAbandonsAPendingBlock() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=400")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        QSignalSpy blocks(&rig.port, &SerialPort::dataReady);
        rig.port.setTextReply(false);
        rig.port.prepare();
        rig.port.write(waveformRequest(1).toLatin1() + kLineEnd);
        rig.port.startBlockRead(kBlockSize);
        rig.channel.setAcqPending(true);
        rig.channel.StopAcq();
        QVERIFY(!rig.port.blockPending());
        clock::setTimeScale(1.0);
        QTest::qWait(600);  // the block arrives late and is dropped
        QCOMPARE(blocks.size(), 0);
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    }

    void sendCmdUsesTheBurstTimeOut() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        rig.timing.BaudRate = 9600;
        rig.port.setTimeout(100);
        QCOMPARE(rig.channel.SendCmd(QString()), QString());
        QVERIFY(rig.channel.SendCmd(QString()).isNull());
        QCOMPARE(rig.port.timeout(), 100);
        const quint32 start = clock::tickCount();
        QCOMPARE(rig.channel.SendCmd(QStringLiteral(":TIM:SCAL?")), QString());
        QVERIFY(quint32(clock::tickCount() - start) >= 600);  // 2 x ShortTimeout at 9600 baud
        QCOMPARE(rig.port.timeout(), 1200);                  // then CmdTimeout
        QVERIFY(sim.waitForLog(12));
        QCOMPARE(sim.log(), QByteArray(":TIM:SCAL?\r\n"));
    }

    void nestedExchangeIsRefusedNotInterleaved() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.path());
        // A click handled while a reply is awaited must not break into the exchange.
        QTimer::singleShot(0, &rig.channel, [&rig] { rig.channel.SendDSOCmd(kRunCommand); });
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), QString());
        QVERIFY(rig.log.text().contains(QStringLiteral("RS232 - SendDSOCmd : The line is busy")));
        QVERIFY(!rig.port.busy());
        QVERIFY(sim.waitForLog(7));
        QCOMPARE(sim.log(), QByteArray("*IDN?\r\n"));
    }
};

QTEST_GUILESS_MAIN(CommandChannelTest)
#include "test_command_channel.moc"
