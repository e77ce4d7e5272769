// The serial settings dialog against the simulator's pseudo-terminal: what
// OK applies to the line and stores, what it refuses and how it says so,
// Cancel, the ports offered, and a port this user may not open.

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/timing.h"
#include "link_windows/frm_rs232.h"
#include "link_windows/serial_setup.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/serial_port.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <optional>

using namespace vq;
using vq::dialogs::ScopedAnswers;
using vq::test::Sim;

namespace {

const QString kIdentity = QStringLiteral("VELNOR,VQ-410,SIM,1.0");

// The main window as far as the dialog needs it.
using Host = vq::test::RecordingHostWindow;

// What the terminal keeps, as the simulator reads it to pace its replies.
struct LineSpeed {
    speed_t speed = 0;
    bool twoStopBits = false;
};

LineSpeed lineSpeedOf(const QString& tty) {
    LineSpeed line;
    const int fd = ::open(QFile::encodeName(tty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    if (fd >= 0 && ::tcgetattr(fd, &tio) == 0) line = {::cfgetospeed(&tio), bool(tio.c_cflag & CSTOPB)};
    if (fd >= 0) ::close(fd);
    return line;
}

// The dialog with its behaviour on a line to the simulator, the stored texts
// in a settings record of its own and the message boxes answered at the seam.
struct Rig {
    Sim sim;
    test::LogCapture log;
    CommandChannel channel{log.log()};
    Host host;
    FrmRS232 window{&host.window};
    SerialSettings stored;
    QList<SerialDevice> devices;
    SerialSetup* setup = nullptr;
    ScopedAnswers answers{ScopedAnswers::Kind::Message};

    explicit Rig(QStringList simArgs = {}) : sim(std::move(simArgs)) {
        answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
        stored = {QStringLiteral("19200"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("None"),
                  sim.device()};
        // Without a simulator the test fails at VQ_REQUIRE_SIM.
        if (!sim.ok()) return;
        channel.applyLineSettings(stored.baudRate, stored.port);
        channel.setReplyTimeout(CmdTimeout(channel.timing()));
        setup = new SerialSetup(
            window, channel, host, [this] { return stored; },
            [this](const SerialSettings& texts) { stored = texts; }, [this] { return devices; });
    }

    // Opens the dialog through its opening handler and, once it is up, runs
    // `whileOpen`; a dialog still open afterwards is cancelled. Returns when it is closed.
    void open(const std::function<void()>& whileOpen) {
        test::onceShown(window, [this, whileOpen] {
            whileOpen();
            if (window.isVisible()) window.cmdCancel->click();
        });
        setup->mnbRS232_Click();
    }
    // Types the texts into the boxes as a user does, then presses OK.
    void typeAndPressOk(const SerialSettings& texts) {
        const QString values[] = {texts.baudRate, texts.dataBits, texts.stopBits, texts.parity, texts.port};
        for (int i = 0; i < FrmRS232::kBoxes; ++i) {
            QLineEdit* edit = window.cbRS232[i]->lineEdit();
            edit->selectAll();
            edit->del();
            QTest::keyClicks(edit, values[i]);
        }
        window.cmdOK->click();
    }
    QString messageAsked() const {
        return answers.messageQuestions().isEmpty() ? QString() : answers.messageQuestions().last().text;
    }
};

SerialSettings texts(const QString& baud, const QString& bits, const QString& stop, const QString& parity,
                     const QString& port) {
    return {baud, bits, stop, parity, port};
}

}  // namespace

Q_DECLARE_METATYPE(vq::SerialFraming)

class TestSerialSetup : public QObject {
    Q_OBJECT
private slots:
    void framingCodesOfTheTexts_data();
    void framingCodesOfTheTexts();
    void okAppliesEverySettingAndStoresTheTextsUnchanged();
    void framingTheDeviceDoesNotKeepIsToldAndTheRestApplies_data();
    void framingTheDeviceDoesNotKeepIsToldAndTheRestApplies();
    void unusableTextsOrPortsChangeNothing_data();
    void unusableTextsOrPortsChangeNothing();
    void cancelChangesNothingAndTheNextOpeningShowsTheStoredTexts();
    void portsOfThisMachineAreOfferedAndAChosenOneIsStoredAsShown();
    void openingDuringAReplyWaitWaitsForTheLine();
    void portThisUserMayNotOpenNamesTheRemedy();
};

void TestSerialSetup::framingCodesOfTheTexts_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<SerialFraming>("framing");
    QTest::newRow("8N1") << "8"
                         << "1"
                         << "None" << SerialFraming{8, 0, 0};
    QTest::newRow("7, two stop bits, even") << "7"
                                            << "2"
                                            << "Even" << SerialFraming{7, 2, 1};
    QTest::newRow("odd") << "8"
                         << "1"
                         << "Odd" << SerialFraming{8, 0, 3};
    QTest::newRow("other texts: 8, two, even") << "6"
                                               << "1.5"
                                               << "Mark" << SerialFraming{8, 2, 1};
    QTest::newRow("blanks and case do not matter") << " 7 "
                                                   << " 1"
                                                   << "none " << SerialFraming{7, 0, 0};
    QTest::newRow("odd in small letters") << "8"
                                          << "1"
                                          << "odd" << SerialFraming{8, 0, 3};
}

void TestSerialSetup::framingCodesOfTheTexts() {
    QFETCH(QString, bits);
    QFETCH(QString, stop);
    QFETCH(QString, parity);
    QFETCH(SerialFraming, framing);
    QCOMPARE(framingOf(texts(QStringLiteral("19200"), bits, stop, parity, QStringLiteral("2"))), framing);
}

void TestSerialSetup::okAppliesEverySettingAndStoresTheTextsUnchanged() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
    rig.channel.startAcquisition();
    // Typed texts are kept as typed, blanks and all; the port as a device path.
    const SerialSettings chosen = texts(QStringLiteral("9600 "), QStringLiteral("8"), QStringLiteral("2"),
                                        QStringLiteral("None"), rig.sim.device());
    bool closedByOk = false;
    rig.open([&] {
        rig.typeAndPressOk(chosen);
        closedByOk = !rig.window.isVisible();
    });
    QVERIFY(closedByOk);
    QCOMPARE(rig.stored, chosen);
    QVERIFY2(rig.answers.messageQuestions().isEmpty(), qPrintable(rig.messageAsked()));
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
    // The line runs at the new speed and stop bits, and the time-outs follow it.
    const LineSpeed line = lineSpeedOf(rig.sim.device());
    QCOMPARE(line.speed, speed_t(B9600));
    QVERIFY(line.twoStopBits);
    QCOMPARE(rig.channel.timing().BaudRate, 9600);
    QCOMPARE(rig.channel.replyTimeout(), 1200);
    QVERIFY(rig.channel.state().acquiring());
    QVERIFY(!rig.host.waiting);
    QVERIFY(rig.host.repaints > 0);
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
}

void TestSerialSetup::framingTheDeviceDoesNotKeepIsToldAndTheRestApplies_data() {
    QTest::addColumn<bool>("lineOpenBefore");
    QTest::newRow("line open") << true;
    // Opened by OK itself, so the refusal is told now, not lost in the next exchange.
    QTest::newRow("line not opened yet") << false;
}

void TestSerialSetup::framingTheDeviceDoesNotKeepIsToldAndTheRestApplies() {
    QFETCH(bool, lineOpenBefore);
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    if (lineOpenBefore) QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
    const SerialSettings chosen = texts(QStringLiteral("4800"), QStringLiteral("7"), QStringLiteral("2"),
                                        QStringLiteral("Even"), rig.sim.device());
    rig.channel.startAcquisition();
    rig.open([&] { rig.typeAndPressOk(chosen); });

    // A pseudo-terminal keeps 8 data bits and no parity; that is told and logged once,
    // and acquisition goes on: the line works at the device's own framing.
    QVERIFY(rig.channel.state().acquiring());
    QCOMPARE(rig.answers.messageQuestions().size(), 1);
    QCOMPARE(rig.answers.messageQuestions()[0].title, QStringLiteral("RS-232 Setup"));
    const QString refusal = rig.sim.device() + QStringLiteral(" cannot use 7 data bits or even parity");
    QVERIFY2(rig.messageAsked().startsWith(refusal), qPrintable(rig.messageAsked()));
    QCOMPARE(rig.log.messages(), QStringList{QStringLiteral("cmdOK_Click : ") + refusal +
                                             QStringLiteral("; it keeps its own framing")});
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(rig.stored, chosen);
    // What the device can do was applied all the same.
    const LineSpeed line = lineSpeedOf(rig.sim.device());
    QCOMPARE(line.speed, speed_t(B4800));
    QVERIFY(line.twoStopBits);
    QCOMPARE(rig.channel.replyTimeout(), CmdTimeout(rig.channel.timing()));
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
    QCOMPARE(rig.log.messages().size(), 1);
}

void TestSerialSetup::unusableTextsOrPortsChangeNothing_data() {
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("port");  // "<file>" a regular file, "<absent>" a path naming nothing
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("logged");
    const QString baudRule = QStringLiteral("a baud rate is a whole number from 50 to 4000000");
    QTest::newRow("baud not a number") << "fast"
                                       << "" << baudRule << false;
    QTest::newRow("baud with a fraction") << "9600.5"
                                          << "" << baudRule << false;
    QTest::newRow("baud empty") << ""
                                << "" << baudRule << false;
    QTest::newRow("baud 0") << "0"
                            << "" << baudRule << false;
    QTest::newRow("baud below the slowest") << "49"
                                            << "" << baudRule << false;
    QTest::newRow("baud above the fastest") << "4000001"
                                            << "" << baudRule << false;
    QTest::newRow("no port") << "9600"
                             << "   "
                             << "No port is given" << false;
    QTest::newRow("relative path") << "9600"
                                   << "dev/../tty"
                                   << "is no serial port" << true;
    QTest::newRow("regular file") << "9600"
                                  << "<file>"
                                  << "is no serial port" << true;
    QTest::newRow("absent device") << "9600"
                                   << "<absent>"
                                   << "No such file or directory" << true;
}

void TestSerialSetup::unusableTextsOrPortsChangeNothing() {
    QFETCH(QString, baud);
    QFETCH(QString, port);
    QFETCH(QString, told);
    QFETCH(bool, logged);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    if (port.isEmpty()) port = rig.sim.device();
    if (port == QLatin1String("<file>")) port = file.fileName();
    if (port == QLatin1String("<absent>")) port = dir.filePath(QStringLiteral("ttyUSB9"));
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
    rig.channel.startAcquisition();
    const SerialSettings before = rig.stored;

    bool stayedOpen = false;
    rig.open([&] {
        rig.typeAndPressOk(
            texts(baud, QStringLiteral("8"), QStringLiteral("2"), QStringLiteral("None"), port));
        stayedOpen = rig.window.isVisible();
    });
    // The dialog stays open so the text can be put right; the user is told why.
    QVERIFY(stayedOpen);
    QCOMPARE(rig.answers.messageQuestions().size(), 1);
    QVERIFY2(rig.messageAsked().contains(told), qPrintable(rig.messageAsked()));
    QCOMPARE(rig.stored, before);
    QCOMPARE(rig.channel.deviceName(), rig.sim.device());
    QCOMPARE(rig.channel.timing().BaudRate, 19200);
    QVERIFY(!lineSpeedOf(rig.sim.device()).twoStopBits);
    // A failure of the device is logged, which stops acquisition; a text refused before anything was tried is
    // not.
    QCOMPARE(rig.log.messages().size(), logged ? 1 : 0);
    if (logged)
        QVERIFY2(rig.log.messages()[0].startsWith(QStringLiteral("cmdOK_Click : ")) &&
                     rig.log.messages()[0].contains(told),
                 qPrintable(rig.log.text()));
    QCOMPARE(rig.channel.state().acquiring(), !logged);
    QVERIFY(!rig.host.waiting);
    QCOMPARE(rig.channel.replyTimeout(), 600);
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
}

void TestSerialSetup::cancelChangesNothingAndTheNextOpeningShowsTheStoredTexts() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    const SerialSettings before = rig.stored;
    rig.open([&] {
        const QString changed[] = {QStringLiteral("300"), QStringLiteral("7"), QStringLiteral("2"),
                                   QStringLiteral("Odd"), QStringLiteral("1")};
        for (int i = 0; i < FrmRS232::kBoxes; ++i) rig.window.cbRS232[i]->setEditText(changed[i]);
        rig.window.cmdCancel->click();
    });
    QCOMPARE(rig.stored, before);
    QCOMPARE(rig.channel.timing().BaudRate, 19200);
    QCOMPARE(rig.channel.deviceName(), rig.sim.device());
    QVERIFY(rig.answers.messageQuestions().isEmpty());
    QVERIFY(rig.host.repaints > 0);
    QCOMPARE(rig.sim.log(), QByteArray());

    SerialSettings shown;
    rig.open([&] { shown = rig.window.texts(); });
    QCOMPARE(shown, before);
}

void TestSerialSetup::portsOfThisMachineAreOfferedAndAChosenOneIsStoredAsShown() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    // The adapter's stable name is a link to the simulator's terminal.
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0"));
    QVERIFY(QFile::link(rig.sim.device(), stable));
    qputenv("VQ410_COM2", "/dev/ttyS1");
    rig.devices = {{QStringLiteral("/dev/ttyS1"), QString(), QString(), false},
                   {rig.sim.device(), stable, QStringLiteral("FT232R USB UART"), true},
                   {QStringLiteral("/dev/ttyS4"), QString(), QString(), false},
                   {QStringLiteral("/dev/ttyACM0"), QString(), QString(), true}};
    QStringList offered;
    rig.open([&] {
        QComboBox& box = *rig.window.cbRS232[FrmRS232::kPort];
        for (int i = 0; i < box.count(); ++i) offered << box.itemText(i);
        // The arrow keys walk the list as far as the adapter.
        box.setFocus();
        for (int press = 0; press < 4 && box.currentIndex() < 2; ++press) QTest::keyClick(&box, Qt::Key_Down);
        rig.window.cmdOK->click();
    });
    qunsetenv("VQ410_COM2");
    // COM2 is the first built-in port here, so it is offered once, as "2".
    QCOMPARE(offered,
             (QStringList{
                 QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("FT232R USB UART: ") + stable,
                 QStringLiteral("Built-in port: /dev/ttyS4"), QStringLiteral("USB adapter: /dev/ttyACM0")}));
    QCOMPARE(rig.stored.port, stable);
    QCOMPARE(rig.channel.deviceName(), stable);
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
}

void TestSerialSetup::openingDuringAReplyWaitWaitsForTheLine() {
    Rig rig({QStringLiteral("--fault"), QStringLiteral("silent")});
    VQ_REQUIRE_SIM(rig.sim);
    rig.channel.setReplyTimeout(300);
    std::optional<bool> shownDuringWait;
    bool shownAfter = false;
    test::onceShown(rig.window, [&] {
        shownAfter = !rig.channel.busy();
        rig.window.cmdCancel->click();
    });
    // The menu is chosen while the query waits for a reply that never comes.
    QTimer::singleShot(0, &rig.window, [&] {
        rig.setup->mnbRS232_Click();
        shownDuringWait = rig.window.isVisible();
    });
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), QString());
    QCOMPARE(shownDuringWait, std::optional<bool>(false));
    QTRY_VERIFY(shownAfter);
}

void TestSerialSetup::portThisUserMayNotOpenNamesTheRemedy() {
    if (::geteuid() != 0) QSKIP("needs root to act as a user without access to a device");
    const group* dialout = ::getgrnam("dialout");
    if (!dialout) QSKIP("this system has no group dialout");
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    Sim other;
    VQ_REQUIRE_SIM(other);
    // The line is not open yet: closed as another user, the toolkit could not remove its lock file.
    // The other terminal as a serial device is set up: only its owner and the group dialout may use it.
    const QByteArray device = QFile::encodeName(other.path());
    QCOMPARE(::chown(device.constData(), 0, dialout->gr_gid), 0);
    QCOMPARE(::chmod(device.constData(), 0660), 0);
    const SerialSettings before = rig.stored;
    const QString remedy =
        QStringLiteral("Permission denied; add yourself to the group dialout and log in again");

    // The test acts as the user nobody, who is not in that group.
    QCOMPARE(::setegid(65534), 0);
    QCOMPARE(::seteuid(65534), 0);
    rig.open([&] {
        rig.typeAndPressOk(texts(QStringLiteral("9600"), QStringLiteral("8"), QStringLiteral("1"),
                                 QStringLiteral("None"), other.path()));
    });
    // Opening such a device is still a line that is down, as for an absent one.
    std::optional<Failure> failure;
    try {
        SerialPort port;
        port.setPortNumber(other.path());
        port.prepare();
    } catch (const Failure& f) {
        failure = f;
    }
    QCOMPARE(::seteuid(0), 0);
    QCOMPARE(::setegid(0), 0);

    QVERIFY2(rig.messageAsked().contains(remedy), qPrintable(rig.messageAsked()));
    QCOMPARE(rig.log.messages().size(), 1);
    QVERIFY2(rig.log.messages()[0].startsWith(QStringLiteral("cmdOK_Click : Cannot open ") + other.path() +
                                              QStringLiteral(": ") + remedy),
             qPrintable(rig.log.text()));
    QCOMPARE(rig.stored, before);
    QCOMPARE(rig.channel.deviceName(), rig.sim.device());
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral("*IDN?")), kIdentity);
    QVERIFY(failure.has_value());
    QVERIFY(failure->isLineDown());
    QVERIFY2(failure->description().contains(remedy), qPrintable(failure->description()));
}

QTEST_MAIN(TestSerialSetup)
#include "test_serial_setup.moc"
