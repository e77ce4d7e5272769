// The command channel over the simulator's pseudo-terminal.
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "link/protocol.h"
#include "link_rig.h"
#include "platform/clock.h"
#include "test_sim.h"

using namespace vq;
using vq::test::Sim;

namespace {

using Rig = vq::test::LinkRig;

}  // namespace

// Checks a real CommandChannel from both ends: what the caller gets back (reply, flags, log
// entries) and, where a Sim is running, the bytes that reached it. A Sim is declared before the
// Rig that uses it, so the device path exists when the channel opens it and the channel is
// destroyed before the simulator. Only one Rig may live at a time, since each installs its own log
// and its destructor installs none.
class CommandChannelTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before every test function and every data row, so a slot may change the
    // time scale without restoring it. At 20, a 1200 ms program interval passes in 60 ms.
    void init() { clock::setTimeScale(20.0); }

    void commandIsWrittenAndNothingRead() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        const QString reply = rig.channel.SendDSOCmd(commands::kRun);
        QCOMPARE(reply, QString());
        // A null QString compares equal to an empty one, so the comparison above cannot tell them
        // apart. SendDSOCmd gives an empty, non-null reply for a command, unlike SendCmd with
        // empty text further down.
        QVERIFY(!reply.isNull());
        QVERIFY(rig.channel.LinkOk());
        QVERIFY(rig.channel.PanelLocked());
        // With no reply to wait for, SendDSOCmd can return before the simulator has read the line.
        // Six bytes are ":Run" plus CR and LF.
        QVERIFY(sim.waitForLog(6));
        QCOMPARE(sim.log(), QByteArray(":Run\r\n"));
    }

    void queryReturnsTheTrimmedReply() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL 1E-3"));
        // The scale set just before comes back as "1.000 ms" rather than the "500.0 us" a fresh
        // simulator reports, so the command took effect and did not merely leave the port.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("1.000 ms"));
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("CHAN1:OFFS?")), QStringLiteral("0.000 V"));
        // No waitForLog is needed: the last query was answered, so the simulator has already read
        // everything sent before it.
        QCOMPARE(sim.log(), QByteArray(":TIM:SCAL 1E-3\r\n:TIM:SCAL?\r\nCHAN1:OFFS?\r\n"));
        QCOMPARE(rig.log.text(), QString());
    }

    void timeOutClearsLinkOkOnly_data() {
        // Both starting states are needed: with one alone, a time-out that set or cleared the
        // panel flag could go unnoticed.
        QTest::addColumn<bool>("lockedBefore");
        QTest::newRow("panel locked before") << true;
        QTest::newRow("panel free before") << false;
    }
    void timeOutClearsLinkOkOnly() {
        QFETCH(bool, lockedBefore);
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        // A command awaits no reply, so it completes and locks the panel even though this
        // simulator stays silent.
        if (lockedBefore) rig.channel.SendDSOCmd(commands::kRun);
        QCOMPARE(rig.channel.PanelLocked(), lockedBefore);
        const quint32 start = clock::tickCount();
        const QString reply = rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?"));
        // Unsigned 32-bit subtraction gives the right elapsed time even if the tick count wraps
        // between the two readings. The 600 is LinkRig's default reply time-out.
        QVERIFY(quint32(clock::tickCount() - start) >= 600);  // waited the port's time-out
        QCOMPARE(reply, QString());
        QVERIFY(!rig.channel.LinkOk());
        QCOMPARE(rig.channel.PanelLocked(), lockedBefore);
        // A time-out shows only in LinkOk() and the empty reply; it makes no log entry, and so
        // differs from a failed open.
        QCOMPARE(rig.log.text(), QString());
        // A time-out is not retried: the query went out once.
        const QByteArray sent = QByteArray(lockedBefore ? ":Run\r\n" : "") + ":TIM:SCAL?\r\n";
        // The expected length follows the row: 12 bytes for the query alone, 18 when ":Run" and
        // its line end went out first.
        QVERIFY(sim.waitForLog(sent.size()));
        QCOMPARE(sim.log(), sent);
    }

    // UnlockDSO is called in three states: before any exchange, with the panel locked, and with it
    // already free. Only the second call may write ":SYST:UNL", so the log at the end must hold it
    // exactly once. The later query locks the panel again and, by being answered, guarantees that
    // the log is complete.
    void unlockSendsOnceUntilTheNextExchange() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.channel.UnlockDSO();  // nothing sent yet: nothing to hand back
        rig.channel.SendDSOCmd(commands::kStop);
        rig.channel.UnlockDSO();
        QVERIFY(!rig.channel.PanelLocked());
        rig.channel.UnlockDSO();
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QVERIFY(rig.channel.PanelLocked());
        QCOMPARE(sim.log(), QByteArray(":Stop\r\n:SYST:UNL\r\n*IDN?\r\n"));
    }

    void framingNotKeptAtOpenIsLoggedOnceAndTheQueryAnswered() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        // The pseudo-terminal keeps 8 data bits: the open says so once, and
        // the line works on as it is, for this query and the next.
        rig.channel.applyFraming(7, 0, 0);
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
        QVERIFY(rig.channel.LinkOk());
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
        const QStringList entries = rig.log.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Two queries with a single entry show that the refused setting is not reported again on
        // the second exchange.
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries.first().contains(QStringLiteral("RS232 - RS232 : ") + sim.device()) &&
                     entries.first().contains(QStringLiteral("cannot use 7 data bits")),
                 qPrintable(entries.first()));
        QCOMPARE(sim.log(), QByteArray(":TIM:SCAL?\r\n:TIM:SCAL?\r\n"));
    }

    // A query and a command are both tried because only one of them waits for a reply, yet both
    // must stop at the failed open with one entry.
    void failuresAreLoggedOnceWithoutRetryingForever_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("query") << QStringLiteral("*IDN?");
        QTest::newRow("command") << QStringLiteral(":Run");
    }
    void failuresAreLoggedOnceWithoutRetryingForever() {
        QFETCH(QString, command);
        // A path inside a fresh temporary directory is certain not to exist, whatever devices the
        // machine has.
        QTemporaryDir dir;
        Rig rig(dir.filePath(QStringLiteral("no-such-tty")));
        QCOMPARE(rig.channel.SendDSOCmd(command), QString());
        const QStringList entries = rig.entries();
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries[0].contains(QStringLiteral("  RS232 - SendDSOCmd : Cannot open ") +
                                     dir.filePath(QStringLiteral("no-such-tty")) + ": "),
                 qPrintable(entries[0]));
        QVERIFY(!rig.channel.LinkOk());
        // The panel counts as locked only after something was sent; a failed open must leave it
        // free, or a later UnlockDSO would have a lock to hand back.
        QVERIFY(!rig.channel.PanelLocked());
    }

    void twoFailuresReachTheMirrorInOrder() {
        QTemporaryDir dir;
        Rig rig(dir.filePath(QStringLiteral("absent")));
        // The mirror is set before the first failure, and the file is read while the log is still
        // alive, so entries have to reach it as they are logged and not when the log is destroyed.
        rig.log.setMirrorPath(dir.filePath(QStringLiteral("dso.err")));
        rig.channel.SendDSOCmd(commands::kRun);
        // A channel whose line settings were never applied cannot time its burst.
        CommandChannel unset(rig.log);
        unset.SendCmd(QStringLiteral(":TIM:SCAL?"));
        QFile file(dir.filePath(QStringLiteral("dso.err")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Two entries that each end in CR LF split at LF into three pieces: both entries with
        // their CR still attached, and an empty remainder.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].isEmpty());
        const QRegularExpression first(QStringLiteral("^\\S.*  RS232 - SendDSOCmd : Cannot open .*\r$"));
        QVERIFY2(first.match(QString::fromUtf8(lines[0])).hasMatch(), lines[0].constData());
        // SendCmd logs the source immediately followed by the description.
        QVERIFY2(lines[1].endsWith("  VQ410 - VQ410Baud rate is not set\r"), lines[1].constData());
    }

    // The acquisition timer follows the state and nothing else; a logged
    // failure halts it, wherever it was logged.
    void timerRunsExactlyWhileAcquiring() {
        // The path names no device. Nothing is sent here, and the empty log checked before the
        // deliberate error shows that the state changes do not try to open the port.
        Rig rig(QStringLiteral("/dev/null-unused"));
        QSignalSpy changes(&rig.channel, &CommandChannel::stateChanged);
        QSignalSpy ticks(&rig.channel, &CommandChannel::acquisitionTick);
        rig.channel.startAcquisition();
        QVERIFY(rig.channel.AcqPending());
        QCOMPARE(rig.channel.state().phase, LinkPhase::Acquiring);
        QVERIFY(ticks.wait(1000));  // 1200 program ms at twenty times real speed
        rig.channel.StopAcq();
        QVERIFY(!rig.channel.AcqPending());
        QCOMPARE(rig.channel.state().phase, LinkPhase::Paused);
        // Resuming the display returns the phase to Acquiring but leaves AcqPending() false,
        // whereas startAcquisition() sets both. The two must not be treated as one flag.
        rig.channel.resumeLiveDisplay();
        QCOMPARE(rig.channel.state().phase, LinkPhase::Acquiring);
        QVERIFY(!rig.channel.AcqPending());
        // One signal each for start, stop and resume.
        QCOMPARE(changes.size(), 3);
        QCOMPARE(rig.log.text(), QString());

        // The error is raised through the free function, not through the channel. It lands in
        // rig.log because the rig installed that log, and the channel built on it then stops.
        LogError(QStringLiteral("Somewhere : it failed"));
        QCOMPARE(rig.channel.state().phase, LinkPhase::Stopped);
        const qsizetype before = ticks.size();
        // The spy waits in real time: 200 ms would leave room for three ticks at 60 ms each if the
        // timer were still running.
        QVERIFY(!ticks.wait(200));
        QCOMPARE(ticks.size(), before);
    }

    void stopAbandonsAPendingBlock() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=400")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        QSignalSpy blocks(&rig.channel, &CommandChannel::blockArrived);
        rig.channel.requestBlock(1);
        QVERIFY(rig.channel.AcqPending());
        rig.channel.StopAcq();
        // StopAcq clears the in-flight mark at once, without waiting for the block to come in.
        QVERIFY(!rig.channel.blockInFlight());
        QVERIFY(!rig.channel.AcqPending());
        clock::setTimeScale(1.0);
        QTest::qWait(600);  // the block arrives late and is dropped
        QCOMPARE(blocks.size(), 0);
        // A good answer here shows that the late block's bytes were not taken for the reply to the
        // next query.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    }

    // At the line's pace the next block is asked for as soon as one is in,
    // from the moment acquisition starts; at the tick's pace nothing is
    // asked for until the timer ticks, which this program clock never lets it.
    void linePaceAsksForTheNextBlockAtOnce_data() {
        QTest::addColumn<bool>("linePace");
        QTest::newRow("line") << true;
        QTest::newRow("tick") << false;
    }
    void linePaceAsksForTheNextBlockAtOnce() {
        QFETCH(bool, linePace);
        // At this scale the 1200 ms tick would need about 1.2 million real seconds, so any
        // repeated request must come from the line's pace. It is set before acquisition starts, so
        // the timer runs under it.
        clock::setTimeScale(1e-6);
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        QSignalSpy blocks(&rig.channel, &CommandChannel::blockArrived);
        connect(&rig.channel, &CommandChannel::acquisitionTick, &rig.channel, [&] {
            // The check for a block in flight keeps a tick that falls within a transfer from
            // asking for a second one.
            if (!rig.channel.blockInFlight()) rig.channel.requestBlock(2);
        });
        rig.channel.setAcquisitionPace(linePace ? AcquisitionPace::Line : AcquisitionPace::Tick);
        rig.channel.startAcquisition();
        if (linePace) {
            QVERIFY(vq::test::waitUntil([&] { return blocks.size() >= 4; }, 20000));
        } else {
            // One block is requested by hand. If its arrival triggered another request, as at the
            // line's pace, the count of ":ACQ2:POIN" lines below would exceed one.
            rig.channel.requestBlock(2);
            QVERIFY(blocks.wait(5000));
        }
        rig.channel.StopAcq();
        // Besides showing that the line is usable after the stop, this answered query ensures that
        // the requests before it are in the simulator's record when they are counted.
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        const QStringList asked = sim.lines().filter(QStringLiteral(":ACQ2:POIN"));
        if (linePace)
            QVERIFY2(asked.size() >= 4, qPrintable(sim.lines().join(QLatin1Char(' '))));
        else
            QCOMPARE(asked.size(), 1);
        QCOMPARE(rig.log.text(), QString());
        for (const QList<QVariant>& b : blocks) QCOMPARE(b.at(0).toInt(), 2);
    }

    void sendCmdUsesTheBurstTimeOut() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.channel.applyLineSettings(QStringLiteral("9600"), sim.device());
        // The 100 differs from both time-outs expected later, so a value that was left alone
        // cannot pass for one that SendCmd set.
        rig.channel.setReplyTimeout(100);
        QCOMPARE(rig.channel.SendCmd(QString()), QString());
        // Empty text returns a null string and leaves the reply time-out as it was; nothing
        // reaches the line, as the log at the end confirms.
        QVERIFY(rig.channel.SendCmd(QString()).isNull());
        QCOMPARE(rig.channel.replyTimeout(), 100);
        const quint32 start = clock::tickCount();
        QCOMPARE(rig.channel.SendCmd(QStringLiteral(":TIM:SCAL?")), QString());
        QVERIFY(quint32(clock::tickCount() - start) >= 600);  // 2 x ShortTimeout at 9600 baud
        // SendCmd does not restore the caller's 100, so code that mixes it with SendDSOCmd must
        // set its own time-out again afterwards.
        QCOMPARE(rig.channel.replyTimeout(), 1200);           // then CmdTimeout
        QVERIFY(sim.waitForLog(12));
        QCOMPARE(sim.log(), QByteArray(":TIM:SCAL?\r\n"));
    }

    // A control changed while a reply is awaited never breaks into the
    // exchange: its command goes out right after it, in order.
    void commandDuringAWaitFollowsTheExchange() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=150")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device(), 2000);
        // A zero timer fires once events are processed, which happens inside the wait of the
        // SendDSOCmd call below. That puts both commands in the middle of the exchange.
        QTimer::singleShot(0, &rig.channel, [&rig] {
            QVERIFY(rig.channel.busy());
            rig.channel.SendDSOCmd(commands::kStop);
            rig.channel.SendDSOCmd(QStringLiteral(":CHAN1:SCAL 5E-1"));
        });
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QVERIFY(!rig.channel.busy());
        // "500.0 mV" is the 5E-1 sent from the timer, so the deferred commands were out before
        // this query, not just queued.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":CHAN1:SCAL?")), QStringLiteral("500.0 mV"));
        QCOMPARE(sim.lines(), (QStringList{"*IDN?", ":Stop", ":CHAN1:SCAL 5E-1", ":CHAN1:SCAL?"}));
        QCOMPARE(rig.log.text(), QString());
    }

    // A command can be put off until the exchange ends, but a query's caller needs its answer on
    // return. It therefore gets an empty reply and a log entry, and its text is not sent later.
    void queryDuringAWaitIsRefused() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        // The starting text is neither empty nor a reply, so the comparison below also fails if
        // the timer never ran.
        QString nested = QStringLiteral("not run");
        QTimer::singleShot(0, &rig.channel,
                           [&] { nested = rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")); });
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QString());
        QCOMPARE(nested, QString());
        QVERIFY(rig.log.text().contains(QStringLiteral("RS232 - SendDSOCmd : The line is busy")));
        QVERIFY(sim.waitForLog(7));
        QCOMPARE(sim.log(), QByteArray("*IDN?\r\n"));
    }

    // Text with a CR, LF or other control character would reach the
    // instrument as more than one command: it is refused and logged.
    void controlCharactersAreRefused() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("0\n:AUT")), QString());
        // The CR is refused even at the very end of the text; it is not trimmed away as a harmless
        // line end.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TRIG:SOUR?\r")), QString());
        QCOMPARE(rig.entries().size(), 2);
        QVERIFY2(rig.log.text().contains(QStringLiteral("SendDSOCmd : Command holds control character 0x0a")),
                 qPrintable(rig.log.text()));
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        // Neither refused text left any part on the line, not even the characters ahead of the
        // control character.
        QCOMPARE(sim.lines(), QStringList{"*IDN?"});
    }

    // One hang-up gives one entry, however many exchanges meet the dead line,
    // and the state says the link is gone.
    void brokenLineIsReportedOnce() {
        QTemporaryDir dir;
        // The simulator is reached through a path the test chooses, so a second one can later take
        // the same place while the channel keeps its settings.
        const QString link = dir.filePath(QStringLiteral("com2"));
        auto sim = std::make_unique<Sim>(
            QStringList{QStringLiteral("--fault"), QStringLiteral("hangup-after=1")}, link);
        VQ_REQUIRE_SIM(*sim);
        Rig rig(link);
        // The channel is put into a connected, running state first, so that the checks after the
        // hang-up see a change and not just initial values.
        rig.channel.markConnected();
        rig.channel.toggleAcquisition();
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
        QVERIFY(sim->waitForExit());
        for (const char* query : {":CHAN1:SCAL?", "CHAN1:OFFS?", "*IDN?"})
            QCOMPARE(rig.channel.SendDSOCmd(QString::fromLatin1(query)), QString());
        // Three queries and this command make four exchanges on the dead line, against one entry
        // in total.
        rig.channel.SendDSOCmd(commands::kRun);
        QCOMPARE(rig.entries().size(), 1);
        // The wording depends on where the loss is noticed: on the port already open, or when it
        // is opened again.
        QVERIFY2(rig.entries()[0].contains(QStringLiteral("broke")) ||
                     rig.entries()[0].contains(QStringLiteral("Cannot open")),
                 qPrintable(rig.log.text()));
        QVERIFY(rig.channel.state().lineDown);
        QVERIFY(!rig.channel.LinkOk());
        QVERIFY(!rig.channel.Connected());
        QCOMPARE(rig.channel.state().phase, LinkPhase::Stopped);

        // Back again: the next exchange works and clears the mark.
        sim = std::make_unique<Sim>(QStringList{}, link);
        VQ_REQUIRE_SIM(*sim);
        // No settings are applied again and no reset is called: the channel reopens the port by
        // itself, and the successful exchange clears lineDown.
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QVERIFY(!rig.channel.state().lineDown);
        QCOMPARE(rig.entries().size(), 1);
    }
};

// Timers, signals and the event loop need only a QCoreApplication, so the test runs without a
// display.
QTEST_GUILESS_MAIN(CommandChannelTest)
#include "test_command_channel.moc"
