// The Connect button: read-back of scales and offsets, and the state it shows.
#include "acq_rig.h"

#include "platform/dialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>

using acqtest::Rig;
using vq::test::Sim;

namespace {

// The received lines without the block requests of live acquisition.
QStringList commands(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (!l.startsWith(":ACQ")) out << l;
    return out;
}

}  // namespace

class TestConnect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vq::clock::setTimeScale(acqtest::kTimeScale); }
    void readsScalesAndOffsetsBack();
    void channel2NullEndsAfterTimeBase();
    void instrumentSwitchedOff();
    void pressesStopAndReconnect();
    void pressAfterLoggedFailureRestarts();
    void pressWithLinkLostChangesNothing();
    void unusableSettingsCellIsLogged();
    void hangUpDuringConnectIsOneEntry_data();
    void hangUpDuringConnectIsOneEntry();
    void unopenableLineSaysWhy_data();
    void unopenableLineSaysWhy();
    void knobTurnedDuringTheWaitReachesTheInstrument();
};

void TestConnect::readsScalesAndOffsetsBack() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.openLine();
    // The instrument's own state: 500 mV/div, offsets of 0.75 and 2.5 div, 5 s/div.
    for (const char* setup :
         {":CHAN1:SCAL 5E-1", ":CHAN1:OFFS 3.75E-1", ":CHAN2:SCAL 5E-1", ":CHAN2:OFFS 1.25", ":TIM:SCAL 5"})
        rig.channel.SendDSOCmd(setup);
    // A fresh simulator: the mark follows the five setup lines, which may still be on their way.
    const qsizetype mark = 5;
    QVERIFY(sim.waitForLines(mark));

    bool waitingShown = false;
    QTimer::singleShot(0, &rig.window, [&] { waitingShown = !rig.lblTest->isHidden(); });
    rig.cmdStart->click();

    QCOMPARE(commands(sim.linesSince(mark)),
             (QStringList{":CHAN1:SCAL?", ":CHAN1:SCAL 5E-1", ":CHAN2:SCAL?", ":CHAN2:SCAL 5E-1",
                          ":TIM:SCAL?", ":TIM:SCAL 5", "CHAN1:OFFS?", "CHAN2:OFFS?"}));
    QVERIFY(waitingShown);
    QVERIFY(rig.lblTest->isHidden());
    QCOMPARE(rig.lblChan1->text(), QString("500.0 mV"));
    QCOMPARE(rig.lblChan2->text(), QString("500.0 mV"));
    QCOMPARE(rig.lblTime->text(), QString("5.000 s"));
    QCOMPARE(rig.knobChan1->position(), 7);
    QCOMPARE(rig.knobChan2->position(), 7);
    QCOMPARE(rig.knobTime->position(), 28);
    QCOMPARE(rig.positions().Ch1Position, 0.75);
    QCOMPARE(rig.positions().Ch1PosCounts, qint16(38));
    QCOMPARE(rig.positions().Ch2Position, 2.5);
    QCOMPARE(rig.positions().Ch2PosCounts, qint16(125));
    QCOMPARE(rig.slideCH1->value(), 0.75);
    QCOMPARE(rig.slideCH2->value(), 2.5);
    QCOMPARE(rig.slideCH1->caption(), QString("Channel One Position : 0.75 Div"));
    QCOMPARE(rig.slideCH2->caption(), QString("Channel Two Position : 2.50 Div"));
    QCOMPARE(rig.channel.timing().BaudRate, 19200);

    QVERIFY(rig.channel.Connected());
    QVERIFY(rig.acquiring());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Acquiring);
    QCOMPARE(rig.lblConnect->text(), acqtest::messageFor(vq::Message::Acquiring));
    QCOMPARE(rig.cmdStart->text(), acqtest::messageFor(vq::Message::Disconnect));
    QCOMPARE(rig.spConnect->fillColor(), QColor(0, 255, 0));
    QVERIFY(rig.log.messages().isEmpty());
}

void TestConnect::channel2NullEndsAfterTimeBase() {
    Sim sim({"--ch2-null"});
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.openLine();
    rig.knobChan2->setPosition(3);
    QCOMPARE(rig.lblChan2->text(), QString("20.00 mV"));
    // The knob's own command logged first, so the mark falls after it.
    QVERIFY(sim.waitForLine(QStringLiteral(":CHAN2:SCAL 2E-2")));
    const qsizetype mark = sim.mark();
    rig.cmdStart->click();

    // "Null" is shown, matches no row and leaves the knob; its offset is never asked.
    QCOMPARE(commands(sim.linesSince(mark)), (QStringList{":CHAN1:SCAL?", ":CHAN1:SCAL 1", ":CHAN2:SCAL?",
                                                          ":TIM:SCAL?", ":TIM:SCAL 5E-4", "CHAN1:OFFS?"}));
    QCOMPARE(rig.lblChan2->text(), QString("Null"));
    QCOMPARE(rig.knobChan2->position(), 3);
    QCOMPARE(rig.lblChan1->text(), QString("1.000 V"));
    QCOMPARE(rig.lblTime->text(), QString("500.0 us"));
    QCOMPARE(rig.positions().Ch2Position, 0.0);
    QVERIFY(rig.channel.Connected());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Acquiring);
}

void TestConnect::instrumentSwitchedOff() {
    Sim sim({"--fault", "silent"});
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    bool waitingShown = false;
    QTimer::singleShot(0, &rig.window, [&] { waitingShown = !rig.lblTest->isHidden(); });
    rig.cmdStart->click();

    QVERIFY(waitingShown);
    QVERIFY(rig.lblTest->isHidden());
    QCOMPARE(sim.lines(), QStringList{":CHAN1:SCAL?"});
    QVERIFY(!rig.channel.LinkOk());
    QVERIFY(!rig.channel.Connected());
    QVERIFY(!rig.acquiring());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::NoAnswer);
    QCOMPARE(rig.lblConnect->text(), acqtest::messageFor(vq::Message::NotResponding));
    QCOMPARE(rig.cmdStart->text(), QString("&Connect"));
    QCOMPARE(rig.spConnect->fillColor(), QColor(0, 0, 255));
    QCOMPARE(rig.lblChan1->text(), QString());
}

void TestConnect::pressesStopAndReconnect() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.cmdStart->click();
    QVERIFY(rig.acquiring());

    rig.cmdStart->click();
    QVERIFY(!rig.acquiring());
    QVERIFY(!rig.channel.Connected());
    QVERIFY(!rig.channel.PanelLocked());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Stopped);
    QCOMPARE(rig.lblConnect->text(), acqtest::messageFor(vq::Message::Stopped));
    QCOMPARE(rig.cmdStart->text(), acqtest::messageFor(vq::Message::Connect));
    QCOMPARE(rig.spConnect->fillColor(), QColor(255, 0, 0));
    QVERIFY(sim.waitForLine(":SYST:UNL"));
    QCOMPARE(commands(sim.lines()).last(), QString(":SYST:UNL"));

    // The third press connects again, reading the state back once more.
    const qsizetype mark = sim.mark();
    rig.cmdStart->click();
    QVERIFY(rig.acquiring());
    QVERIFY(rig.channel.Connected());
    QCOMPARE(commands(sim.linesSince(mark)).first(), QString(":CHAN1:SCAL?"));
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Acquiring);
}

void TestConnect::pressAfterLoggedFailureRestarts() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.cmdStart->click();
    QVERIFY(rig.acquiring());

    vq::LogError("AcqDSO : the line broke");
    QVERIFY(!rig.acquiring());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Stopped);
    QCOMPARE(rig.lblConnect->text(), acqtest::messageFor(vq::Message::Stopped));
    QCOMPARE(rig.cmdStart->text(), acqtest::messageFor(vq::Message::Connect));
    QVERIFY(rig.channel.Connected());

    const qsizetype mark = sim.mark();
    rig.cmdStart->click();
    QVERIFY(rig.acquiring());
    QVERIFY(rig.channel.Connected());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Acquiring);
    QCOMPARE(rig.cmdStart->text(), acqtest::messageFor(vq::Message::Disconnect));
    // A restart, not a new connection: nothing is read back.
    QVERIFY(!commands(sim.linesSince(mark)).contains(":CHAN1:SCAL?"));
}

void TestConnect::pressWithLinkLostChangesNothing() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.cmdStart->click();
    QVERIFY(rig.acquiring());
    // A query the instrument does not know is never answered: the read times out.
    // (Acquisition is paused around it so that no block request gets in its way.)
    rig.channel.StopAcq();
    QCOMPARE(rig.channel.SendDSOCmd(":NOSUCH:THING?"), QString());
    QVERIFY(!rig.channel.LinkOk());
    rig.channel.resumeLiveDisplay();

    const qsizetype mark = sim.mark();
    rig.cmdStart->click();
    QVERIFY(rig.acquiring());
    QVERIFY(rig.channel.Connected());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Acquiring);
    QVERIFY(commands(sim.linesSince(mark)).isEmpty());
}

void TestConnect::unusableSettingsCellIsLogged() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    rig.stored.baudRate = "fast";
    rig.cmdStart->click();
    QCOMPARE(rig.log.messages(), QStringList{R"(InitDSO : Type mismatch: baud rate "fast")"});
    QVERIFY(sim.lines().isEmpty());
    QVERIFY(!rig.channel.Connected());
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::NoAnswer);

    rig.log.clear();
    rig.stored.baudRate = "19200";
    rig.stored.port = "";
    rig.cmdStart->click();
    QCOMPARE(rig.log.messages(), QStringList{"InitDSO : Type mismatch: no port number"});
}

// The line hangs up after N lines of Connect's read-back: one entry says so,
// nothing runs on the dead line, and once the instrument is back the next
// press reads everything back as a first Connect does.
void TestConnect::hangUpDuringConnectIsOneEntry_data() {
    QTest::addColumn<int>("after");
    QTest::newRow("after channel 1's scale") << 1;
    QTest::newRow("after channel 2's scale") << 2;
    QTest::newRow("after the time base") << 3;
    QTest::newRow("after channel 1's offset") << 4;
}

void TestConnect::hangUpDuringConnectIsOneEntry() {
    QFETCH(int, after);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("com2"));
    auto sim =
        std::make_unique<Sim>(QStringList{"--fault", QStringLiteral("hangup-after=%1").arg(after)}, link);
    VQ_REQUIRE_SIM(*sim);
    Rig rig(link);
    const vq::dialogs::ScopedAnswers answers;
    rig.cmdStart->click();
    QVERIFY(sim->waitForExit());
    QCOMPARE(rig.log.messages().size(), 1);
    QVERIFY2(rig.log.messages()[0].contains(QStringLiteral("broke")), qPrintable(rig.log.text()));
    QVERIFY(!rig.channel.Connected());
    QVERIFY(!rig.acquiring());
    // The press says the line broke rather than that the instrument did not answer.
    QCOMPARE(answers.messageQuestions().size(), 1);
    QVERIFY(answers.messageQuestions()[0].text.contains(QStringLiteral("broke")));
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Idle);
    QVERIFY(rig.lblTest->isHidden());

    sim = std::make_unique<Sim>(QStringList{}, link);
    VQ_REQUIRE_SIM(*sim);
    rig.cmdStart->click();
    QStringList queries = commands(sim->lines()).filter(QStringLiteral("?"));
    QCOMPARE(queries,
             (QStringList{":CHAN1:SCAL?", ":CHAN2:SCAL?", ":TIM:SCAL?", "CHAN1:OFFS?", "CHAN2:OFFS?"}));
    QVERIFY(rig.channel.Connected());
    QVERIFY(rig.acquiring());
    QCOMPARE(rig.lblChan1->text(), QStringLiteral("1.000 V"));
    QCOMPARE(rig.log.messages().size(), 1);
}

// A port that cannot be opened (absent since the last run, or one this user
// may not use) is no instrument that does not answer: the press says why,
// with the device, the system's reason and the remedy, and the status stays
// as it was. Each press is a new attempt and logs why it failed. As root
// every mode lets a file be opened, so the forbidden case is pressed as
// "nobody" for the moment of the press.
void TestConnect::unopenableLineSaysWhy_data() {
    QTest::addColumn<bool>("forbidden");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such device") << false << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("forbidden device") << true << QString::fromLocal8Bit(std::strerror(EACCES));
}

void TestConnect::unopenableLineSaysWhy() {
    QFETCH(bool, forbidden);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    Sim sim;
    if (forbidden) VQ_REQUIRE_SIM(sim);
    const QString device = forbidden ? sim.path() : dir.filePath(QStringLiteral("unplugged"));
    if (forbidden) QVERIFY(QFile::setPermissions(device, QFile::ReadOwner | QFile::WriteOwner));
    Rig rig(device);
    const vq::dialogs::ScopedAnswers answers;
    const auto press = [&] {
        const uid_t user = ::geteuid();
        const bool drop = forbidden && user == 0;
        if (drop && ::seteuid(65534) != 0) QFAIL("cannot act as nobody");
        rig.cmdStart->click();
        if (drop && ::seteuid(user) != 0) qFatal("cannot return to root");
    };
    press();
    QCOMPARE(answers.messageQuestions().size(), 1);
    const QString told = answers.messageQuestions()[0].text;
    QVERIFY2(told.startsWith(QStringLiteral("Cannot open ") + device + QStringLiteral(": ") + reason),
             qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral(".\n\nChoose another port in Setup > RS-232.")), qPrintable(told));
    if (forbidden) QVERIFY2(told.contains(QStringLiteral("; ask the administrator")), qPrintable(told));
    QCOMPARE(rig.connection->shownPhase(), vq::LinkPhase::Idle);
    QCOMPARE(rig.lblConnect->text(), acqtest::messageFor(vq::Message::Standby));
    QVERIFY(!rig.acquiring());
    QVERIFY(!rig.channel.Connected());
    QCOMPARE(rig.log.messages().size(), 1);
    QVERIFY(rig.log.messages()[0].startsWith(QStringLiteral("SendDSOCmd : Cannot open ")));
    press();
    QCOMPARE(answers.messageQuestions().size(), 2);
    QCOMPARE(rig.log.messages().size(), 2);
    QVERIFY(!rig.acquiring());
}

// A knob turned while Connect waits for a reply is not lost: its command
// follows that exchange, so the instrument ends where the window shows.
void TestConnect::knobTurnedDuringTheWaitReachesTheInstrument() {
    Sim sim({"--fault", "slow=200"});
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    bool turned = false;
    QTimer::singleShot(0, &rig.window, [&] {
        QVERIFY(rig.channel.busy());
        rig.knobTime->setPosition(20);
        turned = true;
    });
    rig.cmdStart->click();
    QVERIFY(turned);
    const QStringList sent = commands(sim.lines());
    QCOMPARE(sent.mid(0, 2), (QStringList{":CHAN1:SCAL?", ":TIM:SCAL 1E-2"}));
    // The time base read back afterwards is the one the knob set.
    QCOMPARE(rig.lblTime->text(), QStringLiteral("10.00 ms"));
    QCOMPARE(rig.knobTime->position(), 20);
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("10.00 ms"));
    QVERIFY(rig.log.messages().isEmpty());
}

QTEST_MAIN(TestConnect)
#include "test_connect.moc"
