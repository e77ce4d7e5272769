// The serial side of the simulator: pacing at the line's baud rate, input kept
// while a reply goes out, and every injected fault.
#include "sim_session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kBlock = 1014;
}

class TestSimLine : public QObject {
    Q_OBJECT

private slots:
    void blockIsPacedAtTheBaudRate();
    void fastSendsAtOnce();
    void inputWhileSendingIsKeptInOrder();
    void silentAnswersNothingButLogs();
    void noEchoNeverConfirmsASetting();
    void garbageStreamsUntilTheNextCommand();
    void shortBlockIsCutAtN();
    void hangupAfterNLinesClosesTheLine();
    void hangupInBlockSendsNBytesThenHangsUp_data();
    void hangupInBlockSendsNBytesThenHangsUp();
    void slowDelaysEveryReply();
    void channelTwoWithoutProbeReadsNull();
    void reportsTheLineSettingsItIsSetTo();
};

namespace {

// The line settings the simulator reported last on standard output, waiting
// up to `ms` for `expected` to be the last.
QString lastLineReport(QProcess& process, const QString& expected, int ms = 5000) {
    static QString last;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        while (process.waitForReadyRead(0)) {
        }  // what the pipe holds already
        while (process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            if (line.startsWith("line ")) last = line;
        }
        if (last == expected || timer.elapsed() >= ms) return last;
        process.waitForReadyRead(20);
    }
}

}  // namespace

void TestSimLine::blockIsPacedAtTheBaudRate() {
    SimSession sim;
    QVERIFY2(sim.start({}, B9600), qPrintable(sim.errorText()));
    QElapsedTimer timer;
    timer.start();
    sim.send(":ACQ1:POIN");
    QCOMPARE(sim.readBytes(kBlock, 10000).size(), kBlock);
    // 1014 bytes of 10 bits at 9600 baud take 1.06 s.
    QVERIFY2(timer.elapsed() >= 900, qPrintable(QString::number(timer.elapsed())));
}

void TestSimLine::fastSendsAtOnce() {
    // Two stop bits and 1200 baud would take 9.3 s paced; --fast ignores the rate.
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}, B1200, true), qPrintable(sim.errorText()));
    sim.send(":ACQ2:POIN");
    QCOMPARE(sim.readBytes(kBlock, 5000).size(), kBlock);
}

void TestSimLine::inputWhileSendingIsKeptInOrder() {
    SimSession sim;
    QVERIFY2(sim.start({}, B19200), qPrintable(sim.errorText()));
    // All of it arrives while the block (about half a second) is still going out.
    sim.sendRaw(":ACQ1:POIN\r\n:CHAN1:SCAL 2\r\n:CHAN1:SCAL?\r\n*IDN?\r\n:TIM:SCAL 1E-3\r\n:TIM:SCAL?\r\n");
    QCOMPARE(sim.readBytes(kBlock).size(), kBlock);
    QCOMPARE(sim.readLine(), QByteArray("2.000 V\n"));
    QCOMPARE(sim.readLine(), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(sim.readLine(), QByteArray("1.000 ms\n"));
}

void TestSimLine::silentAnswersNothingButLogs() {
    const QString logPath = testOutputPath("sim_silent.log");
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--fault", "silent", "--log", logPath}), qPrintable(sim.errorText()));
    sim.send("*IDN?");
    sim.send(":ACQ1:POIN");
    sim.send(":CHAN1:SCAL?");
    QVERIFY(sim.readUntilQuiet(300).isEmpty());
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("*IDN?\r\n:ACQ1:POIN\r\n:CHAN1:SCAL?\r\n"));
}

void TestSimLine::noEchoNeverConfirmsASetting() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--fault", "no-echo"}), qPrintable(sim.errorText()));
    for (const QByteArray& value : {QByteArray("0"), QByteArray("1"), QByteArray("2")}) {
        sim.send(":TRIG:SLOP " + value);
        const QByteArray reply = sim.query(":TRIG:SLOP?");
        QVERIFY(!reply.isEmpty());
        QVERIFY(reply != value);
    }
    // Scales still read back, so the program can connect.
    QCOMPARE(sim.query(":CHAN1:SCAL?"), QByteArray("1.000 V"));
}

void TestSimLine::garbageStreamsUntilTheNextCommand() {
    SimSession sim;
    QVERIFY2(sim.start({"--fault", "garbage"}, B19200), qPrintable(sim.errorText()));
    sim.send("*IDN?");
    const QByteArray first = sim.readBytes(1500);
    QCOMPARE(first.size(), 1500);  // far longer than any reply, and still going
    QVERIFY(!first.contains('\n') && !first.contains('\r'));
    sim.send(":Run");
    // The stream stops soon after the command; 64 KiB would take 34 s at this rate.
    const QByteArray rest = sim.readUntilQuiet(400);
    QVERIFY2(rest.size() < 4000, qPrintable(QString::number(rest.size())));
    sim.send(":ACQ1:POIN");  // blocks are not affected
    QCOMPARE(sim.readBytes(kBlock).size(), kBlock);
}

void TestSimLine::shortBlockIsCutAtN() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--fault", "short-block=100"}), qPrintable(sim.errorText()));
    sim.send(":ACQ1:POIN");
    sim.send("*IDN?");
    const QByteArray data = sim.readBytes(100 + 22);
    QCOMPARE(data.size(), 122);
    QCOMPARE(data.mid(100), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
}

void TestSimLine::hangupAfterNLinesClosesTheLine() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--fault", "hangup-after=2"}), qPrintable(sim.errorText()));
    QCOMPARE(sim.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
    QCOMPARE(sim.query(":TIM:SCAL?"), QByteArray("500.0 us"));
    QVERIFY(sim.process().waitForFinished(5000));
    QCOMPARE(sim.process().exitCode(), 0);
    // The master side is gone: the line reports a hang-up.
    pollfd p{sim.fd(), POLLIN, 0};
    QCOMPARE(poll(&p, 1, 1000), 1);
    QVERIFY(p.revents & POLLHUP);
    char c;
    QVERIFY(read(sim.fd(), &c, 1) <= 0);
}

void TestSimLine::hangupInBlockSendsNBytesThenHangsUp_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("fast");
    QTest::newRow("one byte") << 1 << true;
    QTest::newRow("the header only") << 14 << true;
    QTest::newRow("half, paced") << 507 << false;
    QTest::newRow("all but one") << kBlock - 1 << true;
}

void TestSimLine::hangupInBlockSendsNBytesThenHangsUp() {
    QFETCH(int, bytes);
    QFETCH(bool, fast);
    // The same exchange with a sound instrument gives the whole block to compare with.
    SimSession reference;
    QVERIFY2(reference.start({"--fast"}), qPrintable(reference.errorText()));
    QCOMPARE(reference.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
    reference.send(":ACQ2:POIN");
    const QByteArray whole = reference.readBytes(kBlock);
    QCOMPARE(whole.size(), kBlock);

    SimSession sim;
    QStringList args{"--fault", QString("hangup-in-block=%1").arg(bytes)};
    if (fast) args << "--fast";
    QVERIFY2(sim.start(args), qPrintable(sim.errorText()));
    // Replies before the first block are whole.
    QCOMPARE(sim.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
    // The query after the block is never answered: the line is gone by then.
    sim.sendRaw(":ACQ2:POIN\r\n*IDN?\r\n");
    const QByteArray received = sim.readBytes(kBlock + 22, 10000);
    QCOMPARE(received.size(), bytes);
    QCOMPARE(received, whole.left(bytes));
    QVERIFY(sim.process().waitForFinished(5000));
    QCOMPARE(sim.process().exitCode(), 0);
    pollfd p{sim.fd(), POLLIN, 0};
    QCOMPARE(poll(&p, 1, 1000), 1);
    QVERIFY(p.revents & POLLHUP);
    char c;
    QVERIFY(read(sim.fd(), &c, 1) <= 0);
}

void TestSimLine::slowDelaysEveryReply() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--fault", "slow=300"}), qPrintable(sim.errorText()));
    for (const QByteArray& request : {QByteArray("*IDN?"), QByteArray(":ACQ1:POIN")}) {
        QElapsedTimer timer;
        timer.start();
        sim.send(request);
        QVERIFY(!sim.readBytes(22).isEmpty());
        QVERIFY2(timer.elapsed() >= 290, qPrintable(QString::number(timer.elapsed())));
        sim.readUntilQuiet(100);
    }
}

void TestSimLine::channelTwoWithoutProbeReadsNull() {
    for (const QStringList& args :
         {QStringList{"--fast", "--ch2-null"}, QStringList{"--fast", "--fault", "nul-reply"}}) {
        SimSession sim;
        QVERIFY2(sim.start(args), qPrintable(sim.errorText()));
        QCOMPARE(sim.query(":CHAN2:SCAL?"), QByteArray("Null"));
        QCOMPARE(sim.query(":CHAN1:SCAL?"), QByteArray("1.000 V"));
        sim.send(":ACQ2:POIN");
        const QList<int> trace = samplesOf(sim.readBytes(kBlock));
        QCOMPARE(trace.size(), 500);
        QCOMPARE(trace.count(0), 500);
        sim.send(":MEAS:SOUR 2");
        QCOMPARE(sim.query(":MEAS:VPP?"), QByteArray("Null"));
    }
}

void TestSimLine::reportsTheLineSettingsItIsSetTo() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}, B19200), qPrintable(sim.errorText()));
    // The settings are looked at before a command is read, so the report precedes the reply.
    QCOMPARE(sim.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
    QCOMPARE(lastLineReport(sim.process(), "line 19200 8N1", 0), QString("line 19200 8N1"));

    termios tio{};
    QCOMPARE(tcgetattr(sim.fd(), &tio), 0);
    cfsetspeed(&tio, B9600);
    tio.c_cflag |= CSTOPB;
    QCOMPARE(tcsetattr(sim.fd(), TCSANOW, &tio), 0);
    // On a quiet line too; a terminal keeps 8 data bits and no parity whatever is asked.
    QCOMPARE(lastLineReport(sim.process(), "line 9600 8N2"), QString("line 9600 8N2"));
}

QTEST_GUILESS_MAIN(TestSimLine)
#include "test_line.moc"
