// The real main window with the instrument behind a real ser2net on the
// loopback: the port typed into the RS-232 dialog, then everything a local
// port does (Connect, live blocks, a verified send, a measurement, the
// console, a baud change), and the network's faults as the window shows them.

#include "acquisition/live_controls.h"
#include "acquisition/trace_state.h"
#include "link_windows/connect_button.h"
#include "link_windows/frm_rs232.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/text_box.h"
#include "settings/frm_display.h"
#include "settings/settings_fields.h"
#include "shell/frm_cmd.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_ser2net.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Ser2net;
using vq::test::Sim;

namespace {

// Drives the main window against a simulated instrument served over loopback TCP, in two
// data-driven tests. One walks the working path once per URL scheme. The other brings about one
// fault per row, compares phase, failing flag, status text, lamp and log with that row, and where
// the link can recover connects again. Live data is judged by clearing the channel block and
// waiting for a new one. Log entries and message boxes are counted over a whole test, so a step
// that adds one changes the counts expected further down.
constexpr double kTimeScale = 10.0;

FrmRS232& rs232Of(FrmDSO& w) {
    return *w.windows().window<FrmRS232>(WindowId::RS232);
}

// Setup > RS-232 as a user fills it: the port and the baud rate typed into their boxes, then OK.
void chooseLine(FrmDSO& w, const QString& port, const QString& baud) {
    FrmRS232& dialog = rs232Of(w);
    // The steps are handed over before the menu action that opens the dialog, because they have to
    // run while it is up.
    test::onceShown(dialog, [&] {
        for (const auto& [box, text] : {std::pair{FrmRS232::kPort, port}, std::pair{FrmRS232::kBaud, baud}}) {
            QLineEdit& edit = *dialog.cbRS232[box]->lineEdit();
            // The selection makes the typed text replace the old; without it 9600 would be added
            // to the 19200 already in the box.
            edit.selectAll();
            QTest::keyClicks(&edit, text);
        }
        dialog.cmdOK->click();
    });
    w.menu().mnbRS232->trigger();
}

// Entries are separated by CR LF. Empty parts are skipped, so a closing separator does not count
// as an entry and an empty log gives an empty list, which the size checks rely on.
QStringList entries(FrmDSO& w) {
    return w.errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A port on the loopback that takes no connection: its one place in the
// queue is taken, and the system drops further attempts unanswered, as a
// host behind a firewall or switched off does.
class SilentPort {
public:
    SilentPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        // sin_port stays 0, so the system picks a free port; getsockname() below reads back which
        // one.
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        // The calls run left to right and the first failure ends the constructor. port_ is then
        // still 0 and filler_ unconnected, so port() returns 0. A backlog of 0 still leaves room
        // for one connection on Linux.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size))
            return;
        port_ = ntohs(at.sin_port);
        // Nothing here calls accept(): the system completes the handshake by itself, and the
        // connection then stays in the queue and fills it for as long as filler_ lives.
        filler_.connectToHost(QHostAddress::LocalHost, port_);
        filler_.waitForConnected(2000);
    }
    ~SilentPort() {
        filler_.abort();
        if (listener_ >= 0) ::close(listener_);
    }
    // Returns 0 unless the filling connection stands, since without it the next attempt would be
    // accepted. The caller checks for 0 before using the port.
    quint16 port() const { return filler_.state() == QAbstractSocket::ConnectedState ? port_ : 0; }

private:
    int listener_ = -1;
    quint16 port_ = 0;
    QTcpSocket filler_;
};

// Passes a connection on to the server; drop() ends it with a reset, as a
// router that lost the connection's state answers the next packet.
class Relay {
public:
    // Listens on a port the system picks. The sockets work through signals on the test's own
    // thread, so bytes pass only while events are being processed.
    explicit Relay(quint16 serverPort) : serverPort_(serverPort) {
        listener_.listen(QHostAddress::LocalHost);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, hence the loop until none is
            // left.
            while (QTcpSocket* client = listener_.nextPendingConnection()) {
                auto server = std::make_unique<QTcpSocket>();
                // Returns before the connection stands; what the client sends meanwhile waits in
                // this socket's write buffer.
                server->connectToHost(QHostAddress::LocalHost, serverPort_);
                const auto pass = [](QTcpSocket* from, QTcpSocket* to) {
                    // The receiving socket is the connection's context, so the forwarding ends
                    // when either socket is destroyed.
                    QObject::connect(from, &QTcpSocket::readyRead, to,
                                     [from, to] { to->write(from->readAll()); });
                };
                pass(client, server.get());
                pass(server.get(), client);
                pairs_.emplace_back(client, std::move(server));
            }
        });
    }
    QString url(const QString& scheme) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(listener_.serverPort());
    }
    // Ends the connections but leaves the listener open, so a later Connect through the same URL
    // gets a new pair.
    void drop() {
        for (auto& [client, server] : pairs_) {
            // Lingering switched on with a time of 0 makes the close send a reset instead of an
            // orderly end. It has to be set before abort(), which closes the descriptor; without
            // it the window would see the same as when the server closes.
            const linger reset{1, 0};
            ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            client->abort();
            server->abort();
        }
    }

private:
    quint16 serverPort_;
    QTcpServer listener_;
    // The client socket is a child of listener_, which deletes it; the server socket is owned
    // here. Being declared after listener_, the pairs are destroyed first.
    std::vector<std::pair<QTcpSocket*, std::unique_ptr<QTcpSocket>>> pairs_;
};

// The traces drawn from a block that came after this call.
bool freshBlockDrawn(FrmDSO& w) {
    TraceState& traces = w.liveControls().traces();
    // Clearing first means that a block left from before the call cannot satisfy the wait.
    traces.Ch1Block.clear();
    // The plot is looked at only after a block of exactly 1014 entries has arrived; it must then
    // hold 500 points for the first channel.
    return test::waitUntil([&] { return traces.Ch1Block.size() == 1014; }, 10000) &&
           w.controls().graphDSO->plotData(1).size() == 500;
}

}  // namespace

class TestNetwork : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test function, so the windows of both tests are created with the
    // scale in force.
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void everythingWorksAsOnALocalPort_data();
    void everythingWorksAsOnALocalPort();
    void faultsReadAsOnALocalLine_data();
    void faultsReadAsOnALocalLine();
};

void TestNetwork::everythingWorksAsOnALocalPort_data() {
    // True takes the server's RFC 2217 URL and false its raw TCP one. The steps are the same for
    // both up to the baud change, where the expectations part.
    QTest::addColumn<bool>("rfc2217");
    QTest::newRow("rfc2217") << true;
    QTest::newRow("tcp") << false;
}

void TestNetwork::everythingWorksAsOnALocalPort() {
    QFETCH(bool, rfc2217);
    ProgramFolder folder;
    // The order of these locals matters: the server is built on the simulator's path, and they are
    // destroyed in reverse, so the window goes before the server and the server before the
    // simulator.
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Ser2net server(sim.path());
    VQ_REQUIRE_SER2NET(server);
    const QString port = rfc2217 ? server.rfc2217() : server.tcp();
    FrmDSO w;
    MainControls& p = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const dialogs::ScopedAnswers answers;

    // 19200 is also the rate the simulated line is expected to have further down, so this choice
    // asks for no change of the remote line and no message may appear, even on the raw line.
    chooseLine(w, port, QStringLiteral("19200"));
    QCOMPARE(serialSettings(w.settings()).port, port);
    QVERIFY2(answers.messageQuestions().isEmpty(), qPrintable(answers.messageQuestions().value(0).text));

    // Connect reads the instrument back and acquires.
    p.cmdStart->click();
    // Checked without a wait: the click has to return with the link open and the read-back done.
    QVERIFY(w.channel().Connected());
    QCOMPARE(w.liveControls().connectButton().shownPhase(), LinkPhase::Acquiring);
    QCOMPARE(p.lblConnect->text(), w.message(Message::Acquiring));
    QCOMPARE(p.lblChan1->text(), QStringLiteral("1.000 V"));
    QCOMPARE(p.lblTime->text(), QStringLiteral("500.0 us"));
    QCOMPARE(p.knobTime->position(), 16);
    QVERIFY(freshBlockDrawn(w));

    // A settings dialog's verified send.
    auto& display = *w.windows().window<FrmDisplay>(WindowId::Display);
    test::onceReady(display, *display.cmdOK, [&] {
        display.setBrightness(*display.slideDataBrightness, 40);
        display.cmdOK->click();
    });
    // Marked before the dialog opens, so that the lines looked at below are those this dialog
    // caused.
    const qsizetype beforeDisplay = sim.mark();
    p.cmdDisplay->click();
    QVERIFY(sim.linesSince(beforeDisplay).contains(QStringLiteral("DISP:BRIG:DATA 40")));
    QVERIFY(p.txtMsg->toPlainText().startsWith(QStringLiteral("DISP:BRIG:DATA 40\r\n")));
    // Asks the instrument itself, which shows that the value was taken and not merely sent.
    QCOMPARE(w.channel().SendDSOCmd(QStringLiteral("DISP:BRIG:DATA?")), QStringLiteral("40"));

    // A measurement and the console.
    p.cmdFMeasure->click();
    QCOMPARE(p.lblMeasure[0]->text(), QStringLiteral("Freq1.000 kHz"));
    FrmCmd& console = *w.windows().window<FrmCmd>(WindowId::Cmd);
    QString consoleReply;
    test::onceShown(console, [&] {
        console.txtCmd->setText(QStringLiteral(":CHAN1:SCAL?"));
        console.cmdRun->click();
        // Copied while the console is still open, so the comparison does not depend on what is
        // written to the message box after it closes.
        consoleReply = p.txtMsg->toPlainText();
        console.cmdOK->click();
    });
    w.menu().mnbCmd->trigger();
    QCOMPARE(consoleReply, QStringLiteral("1.000 V"));
    QVERIFY(w.channel().state().acquiring());
    // The log has to be empty up to here; the raw line's single entry below is counted from this
    // point.
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));

    // A baud change while acquiring: line control sets the remote line; a raw
    // line leaves it to the server, and the window says so.
    QCOMPARE(sim.lineSettings(), QStringLiteral("19200 8N1"));
    chooseLine(w, port, QStringLiteral("9600"));
    // The program's own timing follows the chosen rate for both schemes, even where the remote
    // line stays at 19200.
    QCOMPARE(w.channel().timing().BaudRate, 9600);
    QVERIFY(w.channel().state().acquiring());
    if (rfc2217) {
        // The new rate reaches the simulated line by way of the server, so it is waited for and
        // not compared at once.
        QVERIFY(sim.waitForLineSettings(QStringLiteral("9600 8N1")));
        QVERIFY2(answers.messageQuestions().isEmpty(), qPrintable(answers.messageQuestions().value(0).text));
        QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    } else {
        // Said at once and logged, as a framing a local port does not keep.
        QCOMPARE(answers.messageQuestions().size(), 1);
        const QString told = answers.messageQuestions().first().text;
        QVERIFY2(told.startsWith(port + QStringLiteral(" carries raw bytes, so the line keeps the terminal "
                                                       "server's settings; 9600 baud")),
                 qPrintable(told));
        QCOMPARE(entries(w).size(), 1);
        QVERIFY2(entries(w).first().contains(QStringLiteral("cmdOK_Click : ") + port),
                 qPrintable(entries(w).first()));
        QCOMPARE(sim.lineSettings(), QStringLiteral("19200 8N1"));
    }
    QVERIFY(freshBlockDrawn(w));
    QCOMPARE(serialSettings(w.settings()).baudRate, QStringLiteral("9600"));
    w.close();
}

// NameUnknown, Refused, Unanswered and NoLineControl are set up through the port or server before
// Connect, StalledAtConnect just before the click, and ServerEnds, NetworkDrops and Stalled once a
// block has been drawn. Both switches below have a default, so a value added here without a case
// runs against the healthy server unnoticed.
enum class Fault {
    NameUnknown,
    Refused,
    Unanswered,
    ServerEnds,
    NetworkDrops,
    Stalled,
    StalledAtConnect,
    NoLineControl
};
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(vq::LinkPhase)

void TestNetwork::faultsReadAsOnALocalLine_data() {
    // shown and failing are the state once the fault has settled; status text, lamp and number of
    // message boxes are worked out from them. The text in says must be in the log entry and, for
    // Idle rows, in the message box too.
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<LinkPhase>("shown");
    QTest::addColumn<bool>("failing");  // acquiring, but the instrument does not answer as it should
    QTest::addColumn<QString>("says");  // what the one log entry says
    // A line that cannot be opened is told in a message box; the status stays.
    QTest::newRow("name not known") << Fault::NameUnknown << LinkPhase::Idle << false
                                    << "vq410-test.invalid is not known";
    QTest::newRow("connection refused") << Fault::Refused << LinkPhase::Idle << false << "connection refused";
    QTest::newRow("no answer to the connection")
        << Fault::Unanswered << LinkPhase::Idle << false << "no answer within 5 s";
    QTest::newRow("server ends during a run")
        << Fault::ServerEnds << LinkPhase::Stopped << false << "the server closed the connection";
    QTest::newRow("network drops during a run")
        << Fault::NetworkDrops << LinkPhase::Stopped << false << "broke";
    QTest::newRow("server stalls during a run")
        << Fault::Stalled << LinkPhase::Acquiring << true << "came short or not at all";
    QTest::newRow("server stalled at Connect")
        << Fault::StalledAtConnect << LinkPhase::NoAnswer << false << "No reply from";
    // The one row that ends acquiring and not failing, yet still expects a log entry.
    QTest::newRow("server refuses line control")
        << Fault::NoLineControl << LinkPhase::Acquiring << false << "refuses line control";
}

void TestNetwork::faultsReadAsOnALocalLine() {
    QFETCH(Fault, fault);
    QFETCH(LinkPhase, shown);
    QFETCH(bool, failing);
    QFETCH(QString, says);
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Ser2net server(sim.path());
    VQ_REQUIRE_SER2NET(server);
    // Relay and silent port are built for every row, though one row each uses them.
    Relay relay(server.rfc2217Port());
    SilentPort silent;
    QString port = server.rfc2217();
    switch (fault) {
        case Fault::NameUnknown:
            // The .invalid domain is reserved and never resolves, so the lookup fails on any
            // network.
            port = QStringLiteral("rfc2217://vq410-test.invalid:4001");
            break;
        case Fault::Refused:
            server.stop();  // not started yet: nothing listens on its ports
            break;
        case Fault::Unanswered:
            QVERIFY(silent.port());
            port = QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port());
            break;
        case Fault::NetworkDrops:
            port = relay.url(QStringLiteral("rfc2217"));
            break;
        case Fault::NoLineControl:
            port = server.telnetOnly();
            break;
        default:
            break;
    }
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const dialogs::ScopedAnswers answers;
    // Written straight to the settings and not through the dialog, so the message boxes counted
    // below come from connecting. Only the port changes; the other fields keep their stored
    // values.
    SerialSettings stored = serialSettings(w.settings());
    stored.port = port;
    setSerialSettings(w.settings(), stored);
    QPushButton& connect = *w.controls().cmdStart;
    const ConnectButton& button = w.liveControls().connectButton();

    if (fault == Fault::StalledAtConnect) QVERIFY(server.freeze());
    connect.click();
    // Faults during a run first need a proven run. Stalled is named separately because its final
    // phase is Acquiring, which it shares with the row for refused line control.
    if (shown == LinkPhase::Stopped || fault == Fault::Stalled) {
        QCOMPARE(button.shownPhase(), LinkPhase::Acquiring);
        QVERIFY(freshBlockDrawn(w));
        if (fault == Fault::ServerEnds) server.stop();
        if (fault == Fault::NetworkDrops) relay.drop();
        if (fault == Fault::Stalled) QVERIFY(server.freeze());
    }
    QTRY_COMPARE_WITH_TIMEOUT(button.shownPhase(), shown, 10000);
    // For a stalled run the phase is Acquiring from the start, so the wait above passes at once
    // and this one does the waiting.
    QTRY_COMPARE_WITH_TIMEOUT(button.shownFailing(), failing, 20000);
    QCOMPARE(w.channel().state().acquiring(), shown == LinkPhase::Acquiring);
    // failing is tested ahead of the phase: a stalled run has shown at Acquiring and failing true,
    // and must read as not responding.
    const QString expectedStatus = shown == LinkPhase::NoAnswer || failing ? w.message(Message::NotResponding)
                                   : shown == LinkPhase::Stopped           ? w.message(Message::Stopped)
                                   : shown == LinkPhase::Idle              ? w.message(Message::Standby)
                                                                           : w.message(Message::Acquiring);
    QCOMPARE(w.controls().lblConnect->text(), expectedStatus);
    if (shown == LinkPhase::Stopped) QCOMPARE(w.controls().spConnect->fillColor(), QColor(255, 0, 0));
    if (shown == LinkPhase::Acquiring)
        QCOMPARE(w.controls().spConnect->fillColor(), failing ? QColor(255, 191, 0) : QColor(0, 255, 0));
    // One entry, naming the line, host and port as typed.
    const QStringList logged = entries(w);
    // Exactly one, however often a lasting fault is met while the test waits.
    QVERIFY2(logged.size() == 1, qPrintable(logged.join(QLatin1Char('\n'))));
    QVERIFY2(logged.first().contains(port) && logged.first().contains(says), qPrintable(logged.first()));
    QCOMPARE(answers.messageQuestions().size(), shown == LinkPhase::Idle ? 1 : 0);
    if (shown == LinkPhase::Idle) {
        const QString told = answers.messageQuestions().first().text;
        QVERIFY2(told.contains(port) && told.contains(says) && !told.contains(QStringLiteral("?.")),
                 qPrintable(told));
    }

    // Once the fault ends, the next Connect reads everything back.
    switch (fault) {
        case Fault::NameUnknown:
        case Fault::Unanswered:
            return;
        case Fault::Refused:
        case Fault::ServerEnds:
            QVERIFY2(server.restart(), qPrintable(server.error()));
            break;
        case Fault::Stalled:
        case Fault::StalledAtConnect:
            QVERIFY(server.thaw());
            break;
        // A dropped connection needs nothing, as the relay still listens; a server that refuses
        // line control goes on refusing.
        default:
            break;
    }
    if (fault == Fault::Stalled) {
        // The instrument answers again by itself, in step.
        QTRY_VERIFY_WITH_TIMEOUT(!button.shownFailing(), 10000);
        QVERIFY(freshBlockDrawn(w));
    }
    // The button toggles, so pressing it on an open link would disconnect instead of connecting.
    if (w.channel().Connected()) {
        connect.click();  // stop, so that the next press connects afresh
        QVERIFY(!w.channel().Connected());
    }
    const qsizetype mark = sim.mark();
    connect.click();
    QCOMPARE(button.shownPhase(), LinkPhase::Acquiring);
    QVERIFY(!button.shownFailing());
    // The labels below may still show values from the first connection; a query logged after the
    // mark proves that they were read again.
    QVERIFY(sim.linesSince(mark).contains(QStringLiteral(":CHAN1:SCAL?")));
    QCOMPARE(w.controls().lblChan1->text(), QStringLiteral("1.000 V"));
    QCOMPARE(w.controls().lblTime->text(), QStringLiteral("500.0 us"));
    QVERIFY(freshBlockDrawn(w));
    // Recovery adds no entry, and neither does a second Connect to the server that refuses line
    // control.
    QVERIFY2(entries(w).size() == 1, qPrintable(entries(w).join(QLatin1Char('\n'))));
    if (fault == Fault::NoLineControl) {
        // A change the server does not take is told at once and logged; acquisition goes on.
        chooseLine(w, port, QStringLiteral("9600"));
        QCOMPARE(answers.messageQuestions().size(), 1);
        QVERIFY2(answers.messageQuestions().first().text.contains(says),
                 qPrintable(answers.messageQuestions().first().text));
        // The entry from the first Connect and the one for this change.
        QCOMPARE(entries(w).size(), 2);
        QVERIFY(entries(w).last().contains(QStringLiteral("cmdOK_Click : ") + port));
        QCOMPARE(serialSettings(w.settings()).baudRate, QStringLiteral("9600"));
        QVERIFY(w.channel().state().acquiring());
        QVERIFY(freshBlockDrawn(w));
        // The stored rate is now 9600 while the remote line has kept its own.
        QCOMPARE(sim.lineSettings(), QStringLiteral("19200 8N1"));
    }
    w.close();
}

QTEST_MAIN(TestNetwork)
#include "test_network.moc"
