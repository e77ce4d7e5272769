// The network line against a real ser2net bridging to vq410-sim's
// pseudo-terminal, on loopback addresses only: queries and blocks through
// rfc2217:// and tcp://, the remote line set through line control, and the
// faults: no server, a name that resolves to nothing, a server that stops or
// stalls in the middle of a run, and one that refuses line control.
#include "platform/failure.h"
#include "platform/network_line.h"
#include "platform/port_text.h"

#include "test_ser2net.h"
#include "test_sim.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <optional>

using vq::Failure;
using vq::NetworkLine;
using vq::test::Ser2net;
using vq::test::Sim;
using vq::test::waitUntil;

namespace {

constexpr int kBlock = 1014;

std::unique_ptr<NetworkLine> lineTo(const QString& portText, int timeoutMs = 2000) {
    const vq::PortText port = vq::parsePortText(portText);
    if (port.kind != vq::PortText::Kind::Network) return nullptr;
    auto line = std::make_unique<NetworkLine>(port.address);
    line->setTimeout(timeoutMs);
    return line;
}

// One exchange as the command channel makes it: the reply line, or the failure.
QByteArray exchange(NetworkLine& line, const QByteArray& command) {
    line.setTextReply(true);
    line.prepare();
    line.write(command + "\r\n");
    QByteArray reply = command.endsWith('?') ? line.read() : QByteArray();
    line.endTransfer();
    return reply;
}

std::optional<Failure> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& f) {
        return f;
    }
    return std::nullopt;
}

// Channel 1's block as the acquisition asks for it; empty when none came.
QByteArray block(NetworkLine& line, int ms = 5000) {
    QSignalSpy ready(&line, &NetworkLine::dataReady);
    line.setTextReply(false);
    line.prepare();
    line.write(":ACQ1:POIN\r\n");
    line.setTag("1");
    line.startBlockRead(kBlock);
    if (!waitUntil([&] { return !ready.isEmpty(); }, ms)) return {};
    line.endTransfer();
    return ready.first().first().toByteArray();
}

// The simulator with a ser2net of its own in front of it.
struct Bridge {
    Sim sim;
    Ser2net server;
    explicit Bridge(bool paced = false, const QString& host = QStringLiteral("127.0.0.1"))
        : sim({}, QString(), !paced), server(sim.path(), host) {}
};

}  // namespace

#define VQ_REQUIRE_BRIDGE(bridge) \
    VQ_REQUIRE_SIM((bridge).sim); \
    VQ_REQUIRE_SER2NET((bridge).server)

class TestNetworkLine : public QObject {
    Q_OBJECT

private slots:
    void queriesAndCommandsPassUnchanged_data();
    void queriesAndCommandsPassUnchanged();
    void blockWithEveryByteValueArrivesWhole_data();
    void blockWithEveryByteValueArrivesWhole();
    void lineControlSetsTheRemoteLine();
    void rawLineLeavesTheServersSettings();
    void refusedLineControlIsToldOnce();
    void serverWithoutTelnetIsTold();
    void serverThatCannotBeReachedFailsTheOpen_data();
    void serverThatCannotBeReachedFailsTheOpen();
    void serverStoppedMidRunHangsUpOnce_data();
    void serverStoppedMidRunHangsUpOnce();
    void stalledServerReadsAsASilentInstrument();
};

void TestNetworkLine::queriesAndCommandsPassUnchanged_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("rfc2217 IPv4") << "127.0.0.1" << true;
    QTest::newRow("tcp IPv4") << "127.0.0.1" << false;
    QTest::newRow("rfc2217 IPv6") << "::1" << true;
    QTest::newRow("rfc2217 by name") << "localhost" << true;
}

void TestNetworkLine::queriesAndCommandsPassUnchanged() {
    QFETCH(QString, host);
    QFETCH(bool, rfc2217);
    if (host == "::1" && !QTcpServer().listen(QHostAddress::LocalHostIPv6)) QSKIP("no IPv6 loopback here");
    const bool byName = host == "localhost";
    Bridge bridge(false, byName ? QStringLiteral("127.0.0.1") : host);
    VQ_REQUIRE_BRIDGE(bridge);
    Sim& sim = bridge.sim;
    Ser2net& server = bridge.server;
    QString portText = rfc2217 ? server.rfc2217() : server.tcp();
    if (byName) portText.replace("127.0.0.1", host);
    const auto line = lineTo(portText);
    QVERIFY(line);
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QVERIFY(line->isOpen());
    QCOMPARE(exchange(*line, ":CHAN1:SCAL 2"), QByteArray());
    QCOMPARE(exchange(*line, ":CHAN1:SCAL?"), QByteArray("2.000 V\n"));
    // The instrument got the lines byte for byte, with nothing of the Telnet layer among them.
    QCOMPARE(sim.lines(), (QStringList{"*IDN?", ":CHAN1:SCAL 2", ":CHAN1:SCAL?"}));
    QCOMPARE(line->name(), portText);
}

void TestNetworkLine::blockWithEveryByteValueArrivesWhole_data() {
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<bool>("paced");
    QTest::newRow("rfc2217 at the line's pace") << true << true;
    QTest::newRow("rfc2217 at full speed") << true << false;
    QTest::newRow("tcp at the line's pace") << false << true;
}

void TestNetworkLine::blockWithEveryByteValueArrivesWhole() {
    QFETCH(bool, rfc2217);
    QFETCH(bool, paced);
    // Channel 1's sine of 50 units: every negative sample's high byte is 0xFF.
    Bridge bridge(paced);
    VQ_REQUIRE_BRIDGE(bridge);
    Ser2net& server = bridge.server;
    const auto line = lineTo(rfc2217 ? server.rfc2217() : server.tcp());
    QVERIFY(line);
    exchange(*line, ":Stop");  // the same acquisition from now on
    const QByteArray first = block(*line);
    QCOMPARE(first.size(), kBlock);
    QCOMPARE(first.left(14), QByteArray("#9000001000CH1"));
    QVERIFY2(first.count(char(0xFF)) > 100, "no 0xFF bytes: the block does not test the escaping");
    QCOMPARE(line->tag(), QString("1"));
    // Again, and the line is in step afterwards: a doubled or lost 0xFF would shift every byte after it.
    QCOMPARE(block(*line), first);
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
}

void TestNetworkLine::lineControlSetsTheRemoteLine() {
    Bridge bridge;
    VQ_REQUIRE_BRIDGE(bridge);
    Sim& sim = bridge.sim;
    Ser2net& server = bridge.server;
    const auto line = lineTo(server.rfc2217());
    QVERIFY(line);
    // Settings made before the line opens are applied when it does.
    line->setBaudRate(4800);
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(sim.lineSettings(), QString("4800 8N1"));
    // A change on the open line reaches the terminal before the next command does.
    line->setBaudRate(9600);
    line->setFraming({8, 2, 0});
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(sim.lineSettings(), QString("9600 8N2"));
    // A new connection sets the line again, whatever another client left.
    line->close();
    server.restart();
    QVERIFY(server.ok());
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(sim.lineSettings(), QString("9600 8N2"));
}

void TestNetworkLine::rawLineLeavesTheServersSettings() {
    Bridge bridge;
    VQ_REQUIRE_BRIDGE(bridge);
    Sim& sim = bridge.sim;
    Ser2net& server = bridge.server;
    const auto line = lineTo(server.tcp());
    QVERIFY(line);
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    // A change on the line in use does not reach the remote line, and says so;
    // the same settings again are no change.
    const std::optional<Failure> told = failureOf([&] { line->setBaudRate(9600); });
    QVERIFY(told && told->isNotKept());
    QVERIFY2(told->description().startsWith(server.tcp() + " carries raw bytes") &&
                 told->description().contains("9600 baud, 8 data bits, no parity, 1 stop bit"),
             qPrintable(told->description()));
    QVERIFY(failureOf([&] { line->setFraming({7, 2, 1}); }));
    QVERIFY(!failureOf([&] { line->setBaudRate(9600); }));
    QVERIFY(line->isOpen());
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(sim.lineSettings(), QString("19200 8N1"));
    QCOMPARE(line->baudRate(), 9600);
}

void TestNetworkLine::refusedLineControlIsToldOnce() {
    Bridge bridge;
    VQ_REQUIRE_BRIDGE(bridge);
    Sim& sim = bridge.sim;
    Ser2net& server = bridge.server;
    const auto line = lineTo(server.telnetOnly());
    QVERIFY(line);
    line->setTextReply(true);
    const std::optional<Failure> refused = failureOf([&] { line->prepare(); });
    QVERIFY(refused);
    QVERIFY2(refused->description().contains(server.telnetOnly()) &&
                 refused->description().contains("refuses line control") &&
                 refused->description().contains("keeps the server's settings"),
             qPrintable(refused->description()));
    QVERIFY(refused->isNotKept());
    // The line works at the server's settings, and the refusal is not told again.
    QVERIFY(line->isOpen());
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    // A change of the settings is told, so the user learns it did not reach the line.
    QVERIFY(failureOf([&] { line->setBaudRate(9600); }));
    QCOMPARE(sim.lineSettings(), QString("19200 8N1"));
}

void TestNetworkLine::serverWithoutTelnetIsTold() {
    Bridge bridge;
    VQ_REQUIRE_BRIDGE(bridge);
    // rfc2217:// typed for a port of raw bytes: nothing answers the Telnet offers.
    const QString portText = QString(bridge.server.tcp()).replace("tcp://", "rfc2217://");
    const auto line = lineTo(portText);
    QVERIFY(line);
    // A server that has said nothing yet may be stalled: that is left to the time-outs.
    QVERIFY(!failureOf([&] { line->prepare(); }));
    QVERIFY(line->isOpen());
    // Once it has answered a query, its silence on line control is told, once.
    failureOf([&] { exchange(*line, "*IDN?"); });  // the instrument got the offers' bytes before it
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    const std::optional<Failure> told = failureOf([&] { line->prepare(); });
    QVERIFY(told && told->isNotKept());
    QVERIFY2(told->description().contains(portText + " did not answer line control"),
             qPrintable(told->description()));
    QVERIFY(!failureOf([&] { line->prepare(); }));
}

void TestNetworkLine::serverThatCannotBeReachedFailsTheOpen_data() {
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("says");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 unused = probe.serverPort();
    probe.close();  // nothing listens there now
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(unused);
    QTest::newRow("refused, rfc2217") << "rfc2217://" + refused << "connection refused";
    QTest::newRow("refused, tcp") << "tcp://" + refused << "connection refused";
    QTest::newRow("name not known") << "rfc2217://vq410-test.invalid:4001"
                                    << "vq410-test.invalid is not known";
}

void TestNetworkLine::serverThatCannotBeReachedFailsTheOpen() {
    QFETCH(QString, portText);
    QFETCH(QString, says);
    const auto line = lineTo(portText);
    QVERIFY(line);
    for (int attempt = 0; attempt < 2; ++attempt) {  // each open tries anew and fails alike
        const std::optional<Failure> failure = failureOf([&] { line->prepare(); });
        QVERIFY(failure);
        QVERIFY(failure->isLineDown());
        QCOMPARE(failure->source(), QString("RS232"));
        QVERIFY2(failure->description().startsWith("Cannot connect to " + portText) &&
                     failure->description().contains(says),
                 qPrintable(failure->description()));
        QVERIFY(!line->isOpen());
    }
    QVERIFY(failureOf([&] { line->write("*IDN?\r\n"); })->isLineDown());
}

void TestNetworkLine::serverStoppedMidRunHangsUpOnce_data() {
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("rfc2217") << true;
    QTest::newRow("tcp") << false;
}

void TestNetworkLine::serverStoppedMidRunHangsUpOnce() {
    QFETCH(bool, rfc2217);
    Bridge bridge(true);  // paced: the block is still on its way when the server goes
    VQ_REQUIRE_BRIDGE(bridge);
    Ser2net& server = bridge.server;
    const auto line = lineTo(rfc2217 ? server.rfc2217() : server.tcp());
    QVERIFY(line);
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QSignalSpy hungUp(line.get(), &NetworkLine::portFailed);
    QSignalSpy ready(line.get(), &NetworkLine::dataReady);
    line->setTextReply(false);
    line->prepare();
    line->write(":ACQ1:POIN\r\n");
    line->startBlockRead(kBlock);
    server.stop();
    QVERIFY(waitUntil([&] { return !hungUp.isEmpty(); }, 5000));
    QVERIFY2(hungUp.first().first().toString().startsWith("Line to " + line->name() + " broke"),
             qPrintable(hungUp.first().first().toString()));
    QVERIFY(!line->isOpen());
    QVERIFY(!line->blockPending());
    // Nothing more is told: the next exchange fails on its own, naming why.
    const std::optional<Failure> failure = failureOf([&] { exchange(*line, "*IDN?"); });
    QVERIFY(failure && failure->isLineDown());
    QVERIFY2(failure->description().contains("connection refused"), qPrintable(failure->description()));
    QCOMPARE(hungUp.size(), 1);
    QVERIFY(ready.isEmpty());
    // Once the server is back the line opens again by itself.
    QVERIFY2(server.restart(), qPrintable(server.error()));
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QCOMPARE(hungUp.size(), 1);
}

void TestNetworkLine::stalledServerReadsAsASilentInstrument() {
    Bridge bridge;
    VQ_REQUIRE_BRIDGE(bridge);
    Sim& sim = bridge.sim;
    Ser2net& server = bridge.server;
    const auto line = lineTo(server.rfc2217(), 300);
    QVERIFY(line);
    QSignalSpy hungUp(line.get(), &NetworkLine::portFailed);
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QVERIFY(server.freeze());
    const std::optional<Failure> failure = failureOf([&] { exchange(*line, "*IDN?"); });
    QVERIFY(failure);
    QVERIFY2(failure->isTimeout(), qPrintable(failure->description()));
    QVERIFY(line->isOpen());
    // Once it runs again, so does the line, on the same connection. (The
    // reply that came too late reads as the one asked for: the same query.)
    QVERIFY(server.thaw());
    QCOMPARE(exchange(*line, "*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QVERIFY(sim.waitForLines(3));
    QCOMPARE(sim.lines(), (QStringList{"*IDN?", "*IDN?", "*IDN?"}));
    QVERIFY(hungUp.isEmpty());
}

QTEST_GUILESS_MAIN(TestNetworkLine)
#include "test_network_line.moc"
