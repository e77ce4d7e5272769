// The real main window against the simulator: connect, watch both channels,
// measure with time cursors, disconnect; the instrument switched off or
// hanging up.

#include "acquisition/live_controls.h"
#include "acquisition/scale_controls.h"
#include "acquisition/trace_state.h"
#include "language/caption_key.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/slide.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// Drives the real FrmDSO by clicking its buttons while a simulated instrument answers on the
// serial line, then checks both ends: the window's captions, colours and link state, and the
// command lines the simulator received. Each test creates the program folder, then the Sim, and
// points COM2 at that Sim before the window exists and connects. The fault cases come from options
// handed to Sim. Time runs scaled for the whole class, set once before the first test.
constexpr double kTimeScale = 10.0;

// The simulator behind COM2, as the shipped setup names it.
void pointCom2At(const Sim& sim) {
    // The variable outlives the Sim it names, so a test that connects has to call this again for
    // its own simulator.
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
}

}  // namespace

class TestMainWindowLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void connectWatchMeasureDisconnect();
    void instrumentSwitchedOffShowsNoAnswer();
    void hangUpIsLoggedOnceAndShownStopped();
    void closeDuringAReplyWaitHandsThePanelBack();
    void languageChangeWhileAcquiringTellsTheState();
    void closedMidBlockLeavesTheNextConnectInStep();
};

void TestMainWindowLive::connectWatchMeasureDisconnect() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    MainControls& p = w.controls();
    w.resize(1200, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    p.cmdStart->click();
    QVERIFY(w.channel().Connected());
    QVERIFY(w.channel().state().acquiring());
    QCOMPARE(p.spConnect->fillColor(), QColor(0, 255, 0));
    QCOMPARE(p.lblConnect->text(), w.messages().value(7));
    QCOMPARE(p.cmdStart->text(), w.messages().value(2));
    QVERIFY(p.lblTest->isHidden());
    // The knobs jumped to the instrument's scales.
    QCOMPARE(p.lblChan1->text(), QStringLiteral("1.000 V"));
    QCOMPARE(p.knobChan1->position(), 8);
    QCOMPARE(p.lblTime->text(), QStringLiteral("500.0 us"));
    QCOMPARE(p.knobTime->position(), 16);

    p.cbCh2->click();
    QCOMPARE(w.channel().timing().ChannelCount, qint16(2));
    w.liveControls().traces().Ch1Block.clear();
    w.liveControls().traces().Ch2Block.clear();
    QTRY_VERIFY_WITH_TIMEOUT(
        !w.liveControls().traces().Ch1Block.isEmpty() && !w.liveControls().traces().Ch2Block.isEmpty(),
        15000);
    QCOMPARE(p.graphDSO->plotData(1).size(), 500);
    QCOMPARE(p.graphDSO->plotData(2).size(), 500);

    p.opTime->click();
    QCOMPARE(p.graphDSO->axisCaption(Graph::Axis::X),
             QStringLiteral("P1 = 0.00(usec),P2 = 500.00(usec)   Diff T = -500.00(usec)"));
    p.graphDSO->replotNow();
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(w.grab().save(out + QStringLiteral("/main_window_live.png")));

    // The second press stops acquisition and hands the front panel back.
    p.cmdStart->click();
    QVERIFY(!w.channel().Connected());
    QVERIFY(!w.channel().state().acquiring());
    QCOMPARE(p.spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(p.lblConnect->text(), w.messages().value(8));
    QCOMPARE(p.cmdStart->text(), w.messages().value(3));
    QVERIFY(!w.channel().PanelLocked());
    QTRY_COMPARE_WITH_TIMEOUT(sim.lines().value(sim.lines().size() - 1), QString(":SYST:UNL"), 5000);
    const QStringList lines = sim.lines();
    QStringList queries;
    for (const QString& l : lines)
        if (l.endsWith('?')) queries.append(l);
    QCOMPARE(queries.mid(0, 5),
             (QStringList{":CHAN1:SCAL?", ":CHAN2:SCAL?", ":TIM:SCAL?", "CHAN1:OFFS?", "CHAN2:OFFS?"}));
    QCOMPARE(lines.count(":SYST:UNL"), 1);
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestMainWindowLive::instrumentSwitchedOffShowsNoAnswer() {
    ProgramFolder folder;
    Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    w.show();
    const QString buttonBefore = w.controls().cmdStart->text();
    w.controls().cmdStart->click();
    QVERIFY(!w.channel().Connected());
    QVERIFY(!w.channel().state().acquiring());
    QCOMPARE(w.controls().lblConnect->text(), w.messages().value(9));
    QCOMPARE(w.controls().cmdStart->text(), buttonBefore);
    QCOMPARE(w.controls().spConnect->fillColor(), QColor(0, 0, 255));
    QVERIFY(w.controls().lblTest->isHidden());
    // One entry says why.
    QCOMPARE(w.errorLog().text().count(QStringLiteral("\r\n")), 1);
    QVERIFY2(w.errorLog().text().contains(QStringLiteral("RS232 - SendDSOCmd : No reply from ")),
             qPrintable(w.errorLog().text()));
}

void TestMainWindowLive::hangUpIsLoggedOnceAndShownStopped() {
    ProgramFolder folder;
    // The simulator has to last through connecting, since the test requires Connected before it
    // waits for the hang-up.
    Sim sim({QStringLiteral("--fault"), QStringLiteral("hangup-after=10")});
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    w.show();
    w.controls().cmdStart->click();
    QVERIFY(w.channel().Connected());
    // A wait of 0 only asks whether the simulator has exited. Between the tries the event loop
    // runs, so the window goes on acquiring and meets the hang-up by itself.
    QTRY_VERIFY_WITH_TIMEOUT(sim.waitForExit(0), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.channel().state().acquiring(), 15000);
    // Gives a timer that is still running the chance to fail again; without this pause a second
    // log entry could come after the count.
    QTest::qWait(300);
    // One logged failure, a window that no longer claims to acquire.
    QVERIFY2(w.errorLog().text().count(QStringLiteral("\r\n")) == 1, qPrintable(w.errorLog().text()));
    QCOMPARE(w.controls().spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(w.controls().lblConnect->text(), w.messages().value(8));
    QCOMPARE(w.controls().cmdStart->text(), w.messages().value(3));
    // On screen a hang-up looks like an ordinary stop, with red and message 8; this flag tells the
    // two apart.
    QVERIFY(w.channel().state().lineDown);
    QCOMPARE(folder.read(QStringLiteral("dso.err")).count("\r\n"), 1);
}

// Closed while Connect waits for a reply: the exchange ends first, then the
// front panel is handed back and the setup saved; nothing starts again.
void TestMainWindowLive::closeDuringAReplyWaitHandsThePanelBack() {
    ProgramFolder folder;
    Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=300")});
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    // With the file gone beforehand, finding it at the end shows that closing this window saved
    // it.
    QFile::remove(folder.file(QStringLiteral("default.dso")));
    FrmDSO w;
    w.show();
    bool closedInsideAWait = false;
    QObject::connect(&w.channel(), &CommandChannel::stateChanged, &w, [&](const LinkState& state) {
        // The state can change many times while the panel is locked; the flag lets only the first
        // such change schedule a close.
        if (!state.panelLocked || closedInsideAWait) return;
        closedInsideAWait = true;
        // Runs inside the next exchange's wait, as a close box click or SIGTERM would.
        QTimer::singleShot(0, &w, [&w] {
            // Proves that the close really lands inside an exchange. On failure this leaves only
            // the lambda, so the window is not closed, but the test is still marked as failed.
            QVERIFY(w.channel().busy());
            w.close();
        });
    });
    w.controls().cmdStart->click();
    // Without this check the test could pass without a close ever having been tried during a wait.
    QVERIFY(closedInsideAWait);
    QTRY_VERIFY_WITH_TIMEOUT(w.isShutDown(), 10000);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.channel().state().acquiring());
    QVERIFY(!w.channel().PanelLocked());
    QTRY_COMPARE_WITH_TIMEOUT(sim.lines().value(sim.lines().size() - 1), QStringLiteral(":SYST:UNL"), 5000);
    // Both the interrupted Connect and the close could hand the panel back; together they must
    // send the command once.
    QCOMPARE(sim.lines().count(QStringLiteral(":SYST:UNL")), 1);
    QVERIFY2(!w.errorLog().text().contains(QStringLiteral("busy")), qPrintable(w.errorLog().text()));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
    // Later events (a tick, the end of Connect's settling) switch nothing on.
    QTest::qWait(100);
    QVERIFY(!w.channel().state().acquiring());
}

// Switched to French while acquiring, with the instrument stopped by Run/Stop
// and a slide moved: every caption that tells a state says that state, in
// French, and the next Run/Stop press sends what its caption says.
void TestMainWindowLive::languageChangeWhileAcquiringTellsTheState() {
    ProgramFolder folder;
    // A caption file may also name the scale labels; a scale already read stays.
    QByteArray french = folder.read(QStringLiteral("dso_la3.cap"));
    const qsizetype secDiv = french.indexOf("lblSecDiv,");
    QVERIFY(secDiv > 0);
    french.insert(french.indexOf("\r\n", secDiv) + 2, "lblChan1,Null,Aucune\r\n");
    QFile file(folder.file(QStringLiteral("dso_la3.cap")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(french);
    file.close();
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    MainControls& p = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    p.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    QTRY_VERIFY_WITH_TIMEOUT(!w.liveControls().traces().Ch1Block.isEmpty(), 15000);
    p.cmdRunStop->click();
    QTRY_VERIFY_WITH_TIMEOUT(sim.lines().contains(QStringLiteral(":Stop")), 5000);
    p.slideCH1->setFocus();
    for (int i = 0; i < 5; ++i) QTest::keyClick(p.slideCH1->focusProxy(), Qt::Key_Right);
    const double position = p.slideCH1->value();
    QVERIFY(position > 0);
    p.cmdLock->setOn(true);
    const QString scale = p.lblChan1->text();

    w.menu().mnbLA[2]->trigger();
    QVERIFY(w.channel().state().acquiring());
    QCOMPARE(w.messages().value(7), QStringLiteral("Acquisition en cours"));
    QCOMPARE(p.lblConnect->text(), w.messages().value(7));
    QCOMPARE(p.cmdStart->text(), w.messages().value(2));
    QCOMPARE(p.spConnect->fillColor(), QColor(0, 255, 0));
    QCOMPARE(p.cmdRunStop->text(), w.messages().value(5));
    QCOMPARE(p.lblChan1->text(), scale);
    QVERIFY(p.slideCH1->caption().startsWith(QStringLiteral("Position voie 1 : ")));
    QCOMPARE(p.slideCH1->caption(),
             slideCaptionFor(p.slideCH1->caption(), position, QLatin1Char(' ') + p.capDiv->text()));
    QVERIFY(p.cmdLock->isOn());

    // The caption says Run, and Run is what the press sends.
    const qsizetype sent = sim.lines().size();
    p.cmdRunStop->click();
    QTRY_VERIFY_WITH_TIMEOUT(sim.lines().mid(sent).contains(QStringLiteral(":Run")), 5000);
    QVERIFY(!sim.lines().mid(sent).contains(QStringLiteral(":Stop")));
    QCOMPARE(p.cmdRunStop->text(), w.messages().value(6));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

QTEST_MAIN(TestMainWindowLive)
// A program that ends while a block is on its way leaves the instrument
// sending the block's rest; the next program's Connect must not take those
// bytes for the replies to its read-back.
void TestMainWindowLive::closedMidBlockLeavesTheNextConnectInStep() {
    ProgramFolder folder;
    Sim sim({}, QString(), false);  // paced: a block takes half a second on the line
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    {
        FrmDSO first;
        first.show();
        first.controls().cmdStart->click();
        QVERIFY(first.channel().state().acquiring());
        QTRY_VERIFY_WITH_TIMEOUT(sim.lines().contains(QStringLiteral(":ACQ1:POIN")), 15000);
        QVERIFY(first.channel().blockInFlight());
        first.closeUnattended();
    }
    FrmDSO next;
    next.show();
    next.controls().cmdStart->click();
    QVERIFY(next.channel().Connected());
    QCOMPARE(next.controls().lblChan1->text(), QStringLiteral("1.000 V"));
    QCOMPARE(next.controls().lblChan2->text(), QStringLiteral("1.000 V"));
    QCOMPARE(next.controls().lblTime->text(), QStringLiteral("500.0 us"));
    QVERIFY2(next.errorLog().text().isEmpty(), qPrintable(next.errorLog().text()));
}

#include "test_main_window_live.moc"
