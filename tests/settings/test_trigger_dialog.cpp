// cmdTrig_Click against the simulator: the opening queries and what fills
// the lists, Cancel, OK's lines and attempts, the advanced trigger, the
// message box and the "Waiting" progress, and the failures that must leave
// the window whole.

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "settings/command_headers.h"
#include "settings/frm_trig.h"
#include "settings/trigger_settings.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <functional>

using namespace vq;
using vq::test::Sim;

namespace {

// The 1000 ms waits of the verified send pass in 50 ms; the line's own time-outs stay real.
constexpr double kTimeScale = 20.0;

// The main window as far as the dialog sees it: the message box, the
// "Waiting" label and what each showed.
using Host = vq::test::RecordingHostWindow;

// Every detail the "Waiting" label gave.
QStringList progressOf(const Host& host) {
    QStringList details = host.waitingDetails;
    details.removeAll(QString());
    return details;
}

struct Rig {
    // The link goes with the simulator: a line that hangs up cannot reopen
    // onto a terminal that another simulator got meanwhile.
    explicit Rig(const QStringList& faults = {})
        : sim(faultArgs(faults), linkDir.filePath(QStringLiteral("com"))) {
        if (!sim.ok()) return;
        channel.applyLineSettings(QStringLiteral("19200"), linkDir.filePath(QStringLiteral("com")));
        channel.setReplyTimeout(CmdTimeout(channel.timing()));
    }
    static QStringList faultArgs(const QStringList& faults) {
        QStringList args;
        for (const QString& fault : faults) args << QStringLiteral("--fault") << fault;
        return args;
    }

    // Opens the dialog; `whileShown` runs once it is up, then `press` closes it.
    bool open(QPushButton* FrmTrig::*press, const std::function<void()>& whileShown = {}) {
        test::onceReady(dialog, *dialog.cmdOK, [this, press, whileShown] {
            shownWaiting = host.waiting;
            for (QComboBox* list : dialog.cbTrig) shownEntries << list->currentIndex();
            if (whileShown) whileShown();
            (dialog.*press)->click();
        });
        return cmdTrig_Click(channel, host, table, dialog);
    }

    // The lines the simulator received after `mark`, up to a sentinel query
    // that proves nothing else was sent.
    QStringList sentSince(qsizetype mark) {
        channel.SendDSOCmd(QStringLiteral("*IDN?"));
        sim.waitForLine(QStringLiteral("*IDN?"), mark);
        QStringList lines = sim.linesSince(mark);
        lines.removeAll(QStringLiteral("*IDN?"));
        return lines;
    }

    QStringList column(int c, int first, int last) const {
        QStringList cells;
        for (int r = first; r <= last; ++r) cells << table.cell(r, c);
        return cells;
    }

    // Left whole: no "Waiting", no notice, the usual reply time-out.
    void verifyWhole() {
        QVERIFY(!host.waiting);
        QVERIFY(!host.notice);
        QCOMPARE(channel.replyTimeout(), CmdTimeout(channel.timing()));
    }

    QTemporaryDir linkDir;
    Sim sim;
    test::LogCapture log;
    CommandChannel channel{log.log()};
    SettingsTable table = shippedDefaults();
    Host host;
    FrmTrig dialog{table, &host.window};
    bool shownWaiting = true;
    QList<int> shownEntries;
};

const QStringList kQueries{":TRIG:SOUR?", ":TRIG:MOD?", ":TRIG:SLOP?",
                           ":TRIG:COUP?", ":TRIG:REJ?", ":TRIG:NREJ?"};

// Each setting's line and read-back, `attempts` times.
QStringList sendsOf(const QStringList& settings, int attempts) {
    QStringList lines;
    for (const QString& setting : settings)
        for (int i = 0; i < attempts; ++i) lines << setting << setting.section(QLatin1Char(' '), 0, 0) + "?";
    return lines;
}

}  // namespace

class TestTriggerDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { clock::setTimeScale(1.0); }
    void openingAsksTheInstrumentAndCancelSendsNothing();
    void okSendsEverySettingWithReadBack();
    void unconfirmedSettingsCostThreeAttemptsEach();
    void advanceSendsTheAdvancedColumnAsEdited();
    void repliesThatNameNoEntryAreLoggedAndTheTableShown();
    void silentInstrumentLeavesTheTableValues();
    void unsendableTextEndsOkBeforeAnythingIsSent();
    void brokenLineLeavesTheWindowStopped_data();
    void brokenLineLeavesTheWindowStopped();
};

void TestTriggerDialog::initTestCase() {
    if (qEnvironmentVariable("VQ410_SIM").isEmpty()) QSKIP("the simulator is not built");
    clock::setTimeScale(kTimeScale);
}

void TestTriggerDialog::openingAsksTheInstrumentAndCancelSendsNothing() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    for (const char* setting :
         {":TRIG:SOUR 2", ":TRIG:MOD 3", ":TRIG:SLOP 1", ":TRIG:COUP 0", ":TRIG:REJ 2", ":TRIG:NREJ 1"})
        rig.channel.SendDSOCmd(QString::fromLatin1(setting));
    const qsizetype mark = rig.sim.markAfter(QStringLiteral(":TRIG:NREJ 1"));
    rig.channel.startAcquisition();
    rig.host.messages << QStringLiteral("earlier line");

    QVERIFY(rig.open(&FrmTrig::cmdCancel, [&] {
        QCOMPARE(rig.channel.state().phase, LinkPhase::Paused);
        QTest::keyClick(rig.dialog.cbTrig[2], Qt::Key_Up);
    }));
    QVERIFY(!rig.shownWaiting);
    QCOMPARE(rig.shownEntries, (QList<int>{2, 3, 1, 0, 2, 1}));
    QCOMPARE(rig.sentSince(mark), kQueries);
    // The box is not cleared: the queries follow what it held, "Waiting" showing meanwhile.
    QCOMPARE(rig.host.messages, QStringList{"earlier line"} + kQueries);
    QCOMPARE(rig.host.linesWhileNotWaiting, 0);
    // The instrument's values, and the choice made before Cancel, stay in the table.
    QCOMPARE(rig.column(TrigCmd.column, 2, 7), (QStringList{"2", "3", "0", "0", "2", "1"}));
    QCOMPARE(rig.channel.state().phase, LinkPhase::Acquiring);
    rig.verifyWhole();
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
}

void TestTriggerDialog::okSendsEverySettingWithReadBack() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    const qsizetype mark = rig.sim.mark();
    const quint32 before = clock::tickCount();
    QVERIFY(rig.open(&FrmTrig::cmdOK, [&] {
        QTest::keyClick(rig.dialog.cbTrig[0], Qt::Key_Down);                              // channel 2
        for (int i = 0; i < 3; ++i) QTest::keyClick(rig.dialog.cbTrig[1], Qt::Key_Down);  // Single
    }));
    QVERIFY(clock::tickCount() - before >= 6u * 1000u);
    const QStringList settings{":TRIG:SOUR 1", ":TRIG:MOD 3", ":TRIG:SLOP 0",
                               ":TRIG:COUP 1", ":TRIG:REJ 0", ":TRIG:NREJ 0"};
    QCOMPARE(rig.sentSince(mark), kQueries + sendsOf(settings, 1));
    QCOMPARE(rig.host.clears, 1);
    QCOMPARE(rig.host.messages, settings);
    QCOMPARE(progressOf(rig.host).first(), QStringLiteral(":TRIG:SOUR 1 (attempt 1 of 3)"));
    QCOMPARE(progressOf(rig.host).last(), QStringLiteral(":TRIG:NREJ 0 (attempt 1 of 3)"));
    // The instrument follows.
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TRIG:SOUR?")), QStringLiteral("1"));
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TRIG:MOD?")), QStringLiteral("3"));
    // Acquisition did not run before: the dialog's end does not start it.
    QCOMPARE(rig.channel.state().phase, LinkPhase::Idle);
    rig.verifyWhole();
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
}

void TestTriggerDialog::unconfirmedSettingsCostThreeAttemptsEach() {
    Rig rig({QStringLiteral("no-echo")});
    VQ_REQUIRE_SIM(rig.sim);
    const qsizetype mark = rig.sim.mark();
    const quint32 before = clock::tickCount();
    QVERIFY(rig.open(&FrmTrig::cmdOK));
    QVERIFY(clock::tickCount() - before >= 18u * 1000u);
    // no-echo answers "1" for a stored "0": the lists show entry 1 where they can.
    QCOMPARE(rig.shownEntries, (QList<int>{1, 1, 1, 0, 1, 1}));
    const QStringList settings{":TRIG:SOUR 1", ":TRIG:MOD 1", ":TRIG:SLOP 1",
                               ":TRIG:COUP 0", ":TRIG:REJ 1", ":TRIG:NREJ 1"};
    QCOMPARE(rig.sentSince(mark), kQueries + sendsOf(settings, 3));
    QStringList everyAttempt;
    for (const QString& setting : settings) everyAttempt << setting << setting << setting;
    QCOMPARE(rig.host.messages, everyAttempt);
    QCOMPARE(rig.host.linesWhileNotWaiting, 0);
    QVERIFY(progressOf(rig.host).contains(QStringLiteral(":TRIG:COUP 0 (attempt 3 of 3)")));
    rig.verifyWhole();
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
}

void TestTriggerDialog::advanceSendsTheAdvancedColumnAsEdited() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    const QStringList stored{"2", "1", "7", "0.5", "1E-3"};
    for (int j = 0; j < 5; ++j) rig.table.setCell(j + 2, TrigAdvCmd.column, stored[j]);
    const qsizetype mark = rig.sim.mark();
    QVERIFY(rig.open(&FrmTrig::cmdOK, [&] {
        FrmTrig& d = rig.dialog;
        QCOMPARE(d.cbTrigAdv[0]->currentIndex(), 2);
        QCOMPARE(d.txtTrigAdv[2]->text(), QStringLiteral("1E-3"));
        // The Mode list reads "Advance" as it is chosen last: an entry the
        // designed list does not hold, so the user can never choose it.
        d.cbTrig[1]->addItem(kAdvanceText);
        d.selectTrig(1, 4);
        QVERIFY(d.fmAdv->isVisible());
        QTest::keyClick(d.cbTrigAdv[1], Qt::Key_Up);
        d.txtTrigAdv[1]->selectAll();
        QTest::keyClicks(d.txtTrigAdv[1], QStringLiteral("0.25"));
    }));
    const QStringList trigger{":TRIG:SOUR 0", ":TRIG:MOD 4", ":TRIG:SLOP 0",
                              ":TRIG:COUP 1", ":TRIG:REJ 0", ":TRIG:NREJ 0"};
    const QStringList advanced{":TRIG:ADV:MOD 2", ":TRIG:ADV:TYP 0", ":TRIG:ADV:EVEN 7", ":TRIG:ADV:LEV 0.25",
                               ":TRIG:ADV:DEL 1E-3"};
    // Not in Advance mode while opening: the Advance frame came from the table, unasked.
    QCOMPARE(rig.sentSince(mark), kQueries + sendsOf(trigger, 1) + sendsOf(advanced, 1));
    QCOMPARE(rig.host.clears, 2);
    QCOMPARE(rig.host.messages, advanced);
    QCOMPARE(rig.channel.SendDSOCmd(QStringLiteral(":TRIG:ADV:LEV?")), QStringLiteral("0.25"));
    QCOMPARE(rig.channel.state().phase, LinkPhase::Idle);
    rig.verifyWhole();
    QVERIFY2(rig.log.messages().isEmpty(), qPrintable(rig.log.text()));
}

void TestTriggerDialog::repliesThatNameNoEntryAreLoggedAndTheTableShown() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    for (const char* setting : {":TRIG:SOUR 7", ":TRIG:MOD 1.5", ":TRIG:SLOP abc", ":TRIG:COUP x"})
        rig.channel.SendDSOCmd(QString::fromLatin1(setting));
    rig.sim.markAfter(QStringLiteral(":TRIG:COUP x"));
    rig.table.setCell(2, TrigCmd.column, QStringLiteral("3"));
    rig.table.setCell(4, TrigCmd.column, QStringLiteral("1"));
    rig.table.setCell(5, TrigCmd.column, QStringLiteral("-"));
    rig.channel.startAcquisition();
    QVERIFY(rig.open(&FrmTrig::cmdCancel));
    // Source: the table's 3; Mode: 1.5 to the even 2; Slope: text, the table; Coupling: neither, the first.
    QCOMPARE(rig.shownEntries, (QList<int>{3, 2, 1, 0, 0, 0}));
    QCOMPARE(rig.column(TrigCmd.column, 2, 7), (QStringList{"3", "2", "1", "0", "0", "0"}));
    // The table's entries are shown as the dialog opens, before the replies come.
    QCOMPARE(
        rig.log.messages(),
        (QStringList{"cmdTrig_Click : Cell (5, 8) holds \"-\", which names no entry of its list (0 to 1); "
                     "the first entry is shown",
                     "cmdTrig_Click : Reply \"7\" to :TRIG:SOUR? names no entry of its list (0 to 3); the "
                     "table's value is shown"}));
    rig.verifyWhole();
}

void TestTriggerDialog::silentInstrumentLeavesTheTableValues() {
    Rig rig({QStringLiteral("silent")});
    VQ_REQUIRE_SIM(rig.sim);
    const QStringList stored{"3", "2", "1", "0", "1", "1"};
    for (int k = 0; k < 6; ++k) rig.table.setCell(k + 2, TrigCmd.column, stored[k]);
    QVERIFY(rig.open(&FrmTrig::cmdCancel));
    QCOMPARE(rig.shownEntries, (QList<int>{3, 2, 1, 0, 1, 1}));
    QCOMPARE(rig.column(TrigCmd.column, 2, 7), stored);
    QCOMPARE(rig.host.messages, kQueries);
    rig.verifyWhole();
    // One entry says why for the whole opening; no answer is no failure that halts.
    QCOMPARE(rig.log.messages().size(), 1);
    QVERIFY2(rig.log.messages()[0].startsWith(QStringLiteral("SendDSOCmd : No reply from ")) &&
                 rig.log.messages()[0].endsWith(QStringLiteral(" (6 replies did not come)")),
             qPrintable(rig.log.text()));
}

void TestTriggerDialog::unsendableTextEndsOkBeforeAnythingIsSent() {
    Rig rig;
    VQ_REQUIRE_SIM(rig.sim);
    // As a setup file may hold it: a tab inside the event count.
    rig.table.setCell(4, TrigAdvCmd.column, QStringLiteral("1\t2"));
    const qsizetype mark = rig.sim.mark();
    rig.channel.startAcquisition();
    QVERIFY(!rig.open(&FrmTrig::cmdOK, [&] {
        QCOMPARE(rig.dialog.txtTrigAdv[0]->text(), QStringLiteral("1\t2"));
        rig.dialog.cbTrig[1]->addItem(kAdvanceText);
        rig.dialog.selectTrig(1, 4);
    }));
    QCOMPARE(rig.sentSince(mark), kQueries);
    QCOMPARE(rig.log.messages(), QStringList{"cmdTrig_Click : :TRIG:ADV:EVEN not sent: Command holds control "
                                             "character 0x09; nothing is sent"});
    QCOMPARE(rig.host.messages, kQueries);
    QCOMPARE(rig.channel.state().phase, LinkPhase::Stopped);
    rig.verifyWhole();
}

void TestTriggerDialog::brokenLineLeavesTheWindowStopped_data() {
    QTest::addColumn<int>("hangUpAfter");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("mostMessages");
    QTest::newRow("during the opening queries") << 2 << false << 2 << 6;
    // The setting under way may use up its attempts; the sends stop after it.
    QTest::newRow("during OK's sends") << 8 << true << 8 << 4;
}

void TestTriggerDialog::brokenLineLeavesTheWindowStopped() {
    QFETCH(int, hangUpAfter);
    QFETCH(bool, accept);
    QFETCH(int, lines);
    QFETCH(int, mostMessages);
    Rig rig({QStringLiteral("hangup-after=%1").arg(hangUpAfter)});
    VQ_REQUIRE_SIM(rig.sim);
    rig.channel.startAcquisition();
    QVERIFY(rig.open(accept ? &FrmTrig::cmdOK : &FrmTrig::cmdCancel));
    QVERIFY(rig.sim.waitForExit());
    QCOMPARE(rig.sim.lines().size(), lines);
    QVERIFY2(rig.host.messages.size() <= mostMessages, qPrintable(rig.host.messages.join(QLatin1Char('|'))));
    QCOMPARE(rig.log.messages().size(), 1);
    QVERIFY(rig.channel.state().lineDown);
    QCOMPARE(rig.channel.state().phase, LinkPhase::Stopped);
    rig.verifyWhole();
}

QTEST_MAIN(TestTriggerDialog)
#include "test_trigger_dialog.moc"
