// The serial port adapter over the simulator's pseudo-terminal: blocks,
// stream alignment, hang-up and line settings.
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/delay.h"
#include "link/error_log.h"
#include "link/protocol.h"
#include "link_rig.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/serial_port.h"

#include <array>
#include "test_sim.h"

using namespace vq;
using vq::test::Sim;

namespace {

// The adapter as the program uses it: through the command channel's verbs.
struct Rig : vq::test::LinkRig {
    QSignalSpy blocks{&channel, &CommandChannel::blockArrived};
    explicit Rig(const QString& device) : LinkRig(device) {}

    void requestBlock(int n) { channel.requestBlock(n); }
    // Waits in program time for the next block; an empty array when none came.
    // Waits up to `realMs` of real time: the line's own time-outs do not follow the program clock.
    QByteArray nextBlock(int realMs = 3000) {
        const int before = int(blocks.size());
        const quint32 start = clock::realTickCount();
        while (blocks.size() == before && quint32(clock::realTickCount() - start) < quint32(realMs)) Delay(5);
        return blocks.size() > before ? blocks.last().at(1).toByteArray() : QByteArray();
    }
    int lastChannel() const { return blocks.isEmpty() ? 0 : blocks.last().at(0).toInt(); }
};

}  // namespace

class SerialPortTest : public QObject {
    Q_OBJECT
private slots:
    void init() { clock::setTimeScale(20.0); }

    void blockArrivesWholeOnceWithItsTag() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.requestBlock(2);
        QVERIFY(rig.channel.blockInFlight());
        QVERIFY(rig.channel.AcqPending());
        const QByteArray block = rig.nextBlock();
        QCOMPARE(block.size(), kBlockSize);
        QCOMPARE(rig.lastChannel(), 2);
        QVERIFY(!rig.channel.blockInFlight());
        // A sentinel exchange after the block: nothing else was delivered meanwhile.
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QCOMPARE(rig.blocks.size(), 1);
    }

    // A block abandoned by a command is drained, never read as the reply, and
    // the next block is whole: the trace is frozen so blocks must be identical.
    // The reply's time-out starts once the block's rest is in, so a burst's
    // short time-out (300 ms at 19200 baud) outlasts a block (530 ms) too. A
    // block abandoned midway is one the port has stopped reading byte by byte.
    void abandonedBlockDoesNotShiftTheStream_data() {
        QTest::addColumn<bool>("fast");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("midwayMs");  // real ms the block arrives before the command
        QTest::newRow("full speed") << true << 600 << 0;
        QTest::newRow("paced at 19200 baud") << false << 600 << 0;
        QTest::newRow("paced, burst time-out") << false << 300 << 0;
        QTest::newRow("paced, abandoned midway") << false << 300 << 150;
    }
    void abandonedBlockDoesNotShiftTheStream() {
        QFETCH(bool, fast);
        QFETCH(int, timeout);
        QFETCH(int, midwayMs);
        Sim sim({}, QString(), fast);
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        if (!fast) clock::setTimeScale(1.0);
        rig.channel.SendDSOCmd(commands::kStop);
        rig.requestBlock(1);
        const QByteArray reference = rig.nextBlock();
        QCOMPARE(reference.size(), kBlockSize);

        rig.requestBlock(1);
        const quint32 requested = clock::realTickCount();
        while (quint32(clock::realTickCount() - requested) < quint32(midwayMs)) Delay(5);
        QVERIFY(fast || rig.channel.blockInFlight());
        rig.channel.setReplyTimeout(timeout);
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
        QVERIFY(rig.channel.LinkOk());
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));

        rig.requestBlock(1);
        const QByteArray next = rig.nextBlock();
        QCOMPARE(next.size(), kBlockSize);
        QVERIFY(next == reference);
        QCOMPARE(rig.blocks.size(), 2);
    }

    void newBlockRequestAbandonsThePreviousOne() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.channel.SendDSOCmd(commands::kStop);
        rig.requestBlock(2);
        const QByteArray channel2 = rig.nextBlock();
        rig.requestBlock(1);
        const QByteArray channel1 = rig.nextBlock();
        QVERIFY(channel1 != channel2);
        // Channel 1 requested, then channel 2 at once: only channel 2's block is delivered.
        rig.requestBlock(1);
        rig.requestBlock(2);
        QCOMPARE(rig.nextBlock(), channel2);
        QCOMPARE(rig.lastChannel(), 2);
        QCOMPARE(rig.channel.SendDSOCmd(commands::kIdentify), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QCOMPARE(rig.blocks.size(), 3);
    }

    void shortBlockIsNeverDelivered_data() {
        QTest::addColumn<int>("bytes");
        QTest::newRow("100 bytes") << 100;
        QTest::newRow("no bytes") << 0;
        QTest::newRow("one byte short") << kBlockSize - 1;
    }
    void shortBlockIsNeverDelivered() {
        QFETCH(int, bytes);
        Sim sim({QStringLiteral("--fault"), QStringLiteral("short-block=%1").arg(bytes)});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.requestBlock(1);
        QCOMPARE(rig.nextBlock(1400), QByteArray());
        // Silent past the block's transfer time plus the time-out: given up, not pending forever.
        QVERIFY(!rig.channel.blockInFlight());
        rig.requestBlock(1);
        QCOMPARE(rig.nextBlock(1400), QByteArray());
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
        QCOMPARE(rig.blocks.size(), 0);
    }

    void endlessReplyEndsAtTheTimeOut() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("garbage")});
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.channel.SendDSOCmd(commands::kRun);
        const quint32 start = clock::tickCount();
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QString());
        QVERIFY(quint32(clock::tickCount() - start) >= 600);
        QVERIFY(!rig.channel.LinkOk());
        QCOMPARE(rig.log.text(), QString());
        // The stream is cut off by the next command and the link keeps working.
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":Stop")), QString());
        QVERIFY(rig.channel.LinkOk());
    }

    // More than the terminal takes in one go: what the device does not take at
    // once follows through the toolkit, in order, before the reply is read.
    void longWriteArrivesWholeAndInOrder() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        SerialPort port;
        port.setPortNumber(sim.device());
        QByteArray bytes(300'000, '\0');
        for (qsizetype k = 0; k < bytes.size(); ++k) bytes[k] = char('0' + k % 10);
        bytes += QByteArray("\r\n") + commands::line(commands::kIdentify);
        port.prepare();
        port.write(bytes);
        QCOMPARE(port.read(), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
        QVERIFY(sim.waitForLog(bytes.size()));
        QVERIFY(sim.log() == bytes);
    }

    void hangUpClosesOnceAndReopensLater() {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("com2"));
        auto sim = std::make_unique<Sim>(
            QStringList{QStringLiteral("--fault"), QStringLiteral("hangup-after=2")}, link);
        VQ_REQUIRE_SIM(*sim);
        SerialPort port;
        port.setPortNumber(link);
        QSignalSpy failed(&port, &SerialPort::portFailed);
        for (const QString& command : {commands::kRun, commands::kStop}) {
            port.prepare();
            port.write(commands::line(command));
            port.endTransfer();
        }
        QVERIFY(sim->waitForExit());
        clock::setTimeScale(1.0);
        // The line hangs up while nothing is exchanged (it may have been noticed already).
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 2000);
        // Closed, so no notifier can report the same hang-up again and again.
        QVERIFY(!port.isOpen());
        QTest::qWait(300);
        QCOMPARE(failed.size(), 1);

        try {
            port.prepare();  // nothing to open now
            QFAIL("opened");
        } catch (const Failure& f) {
            QVERIFY(f.isLineDown());
            QVERIFY2(f.description().startsWith(QStringLiteral("Cannot open ") + link),
                     qPrintable(f.description()));
        }
        QCOMPARE(failed.size(), 1);

        sim = std::make_unique<Sim>(QStringList{}, link);
        VQ_REQUIRE_SIM(*sim);
        port.setTimeout(2000);
        port.prepare();
        port.write(commands::line(commands::kIdentify));
        QCOMPARE(port.read(), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
        QVERIFY(port.isOpen());
    }

    void hangUpDuringAReadFailsTheRead() {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("com1"));
        Sim sim({QStringLiteral("--fault"), QStringLiteral("hangup-after=1")}, link);
        VQ_REQUIRE_SIM(sim);
        SerialPort port;
        port.setPortNumber(link);
        port.setTimeout(60000);
        QSignalSpy failed(&port, &SerialPort::portFailed);
        port.setTextReply(true);
        port.prepare();
        port.write(":Run\r\n");  // the instrument goes away instead of answering
        try {
            port.read();
            QFAIL("read did not fail");
        } catch (const Failure& f) {
            QCOMPARE(f.source(), QStringLiteral("RS232"));
            QVERIFY(!f.isTimeout());
            QVERIFY(f.isLineDown());
        }
        QVERIFY(!port.isOpen());
        // The failed read is the report: the port does not report the same hang-up again.
        QTest::qWait(50);
        QCOMPARE(failed.size(), 0);
    }

    void framingThePseudoTerminalCannotKeepFailsOnce() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        Rig rig(sim.device());
        rig.channel.SendDSOCmd(commands::kStop);
        for (const auto& framing : {std::array{7, 0, 0}, std::array{8, 0, 1}, std::array{8, 0, 3}}) {
            try {
                rig.channel.applyFraming(framing[0], framing[1], framing[2]);
                QFAIL("accepted");
            } catch (const Failure& f) {
                QCOMPARE(f.source(), QStringLiteral("RS232"));
            }
            rig.channel.applyFraming(8, 0, 0);
        }
        rig.channel.applyFraming(8, 2, 0);
        rig.channel.applyLineSettings(QStringLiteral("9600"), sim.device());
        QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    }

    void unusableSettingsAreRefused() {
        SerialPort port;
        port.setFraming({8, 2, 3});
        for (const auto& set :
             {std::function<void()>([&] { port.setBaudRate(0); }), std::function<void()>([&] {
                  port.setFraming({6, 0, 0});
              }),
              std::function<void()>([&] {
                  port.setFraming({7, 1, 0});
              }),
              std::function<void()>([&] {
                  port.setFraming({7, 0, 2});
              })}) {
            QVERIFY_THROWS_EXCEPTION(Failure, set());
        }
        QCOMPARE(port.baudRate(), 19200);
        // A refused code changes no part of the framing.
        QCOMPARE(port.framing(), (SerialFraming{8, 2, 3}));
    }

    void openFailureNamesTheDevice() {
        SerialPort port;
        port.setPortNumber(QStringLiteral("/nonexistent/tty"));
        QCOMPARE(port.deviceName(), QStringLiteral("/nonexistent/tty"));
        try {
            port.prepare();
            QFAIL("opened");
        } catch (const Failure& f) {
            QCOMPARE(f.source(), QStringLiteral("RS232"));
            QVERIFY2(f.description().startsWith(QStringLiteral("Cannot open /nonexistent/tty: ")),
                     qPrintable(f.description()));
        }
        QVERIFY(!port.isOpen());
        QVERIFY_THROWS_EXCEPTION(Failure, port.read());
        QVERIFY_THROWS_EXCEPTION(Failure, port.write("x"));
    }
};

QTEST_GUILESS_MAIN(SerialPortTest)
#include "test_serial_port.moc"
