// The command console in the real main window against the simulator: Tools
// > Command List and the hidden button open it, acquisition pauses while it
// is open (a block on its way is abandoned) and runs again after; a query's
// reply shows in the message box, refused commands send nothing, a list
// that cannot be read leaves acquisition stopped; pictured in three languages.

#include "language/caption_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/text_box.h"
#include "shell/frm_cmd.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vq;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 20.0;
const QString kIdentity = QStringLiteral("VELNOR,VQ-410,SIM,1.0");

QTreeWidgetItem* node(const QTreeWidget& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Chooses the node as a click would.
void choose(FrmCmd& console, const QString& text) {
    QTreeWidgetItem* item = node(*console.tvCmd, text);
    QVERIFY2(item, qPrintable(text));
    console.tvCmd->setCurrentItem(item);
}

// Chooses the node and presses Enter in the command box.
void runNode(FrmCmd& console, const QString& text) {
    choose(console, text);
    QTest::keyClick(console.txtCmd, Qt::Key_Return);
}

void runTyped(FrmCmd& console, const QString& text) {
    console.txtCmd->setText(text);
    console.cmdRun->click();
}

}  // namespace

class TestConsole : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void commandsSentWhileAcquisitionWaits();
    void refusedCommandsSendNothing();
    void listThatCannotBeReadLeavesAcquisitionStopped();
    void openedDuringAReplyWaitOpensAfterIt();
    void programEndsWhileTheConsoleIsOpen();
    void pictures_data();
    void pictures();
};

// Opened while a block is on its way at the line's own pace: the block is
// abandoned, every reply is the query's own, and acquisition runs again after.
void TestConsole::commandsSentWhileAcquisitionWaits() {
    ProgramFolder folder;
    Sim sim({}, QString(), false);
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    MainControls& c = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(sim.waitForLine(QStringLiteral(":ACQ1:POIN")));
    QVERIFY(w.channel().blockInFlight());
    const qsizetype mark = sim.mark();
    FrmCmd& console = *w.windows().window<FrmCmd>(WindowId::Cmd);

    QStringList replies;
    bool checked = false;
    test::onceShown(console, [&] {
        QCOMPARE(w.channel().state().phase, LinkPhase::Paused);
        QVERIFY(!w.channel().blockInFlight());
        runNode(console, QStringLiteral(":TIM:SCAL?"));
        replies << c.txtMsg->toPlainText();
        choose(console, QStringLiteral(":CHAN1:SCAL"));
        QCOMPARE(console.txtCmd->text(), QStringLiteral(":CHAN1:SCAL"));
        runTyped(console, QStringLiteral(":CHAN1:SCAL 0.5"));
        replies << c.txtMsg->toPlainText();
        runNode(console, QStringLiteral(":CHAN1:SCAL?"));
        replies << c.txtMsg->toPlainText();
        QVERIFY(c.lblTest->isHidden());
        checked = true;
        console.cmdOK->click();
    });
    w.menu().mnbCmd->trigger();
    QVERIFY(checked);
    QCOMPARE(replies, (QStringList{"500.0 us", "", "500.0 mV"}));
    QCOMPARE(c.txtTest->text(), QStringLiteral(":CHAN1:SCAL?"));
    QCOMPARE(sim.linesSince(mark).mid(0, 3), (QStringList{":TIM:SCAL?", ":CHAN1:SCAL 0.5", ":CHAN1:SCAL?"}));
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    QCOMPARE(c.lblConnect->text(), w.message(Message::Acquiring));
    QVERIFY(sim.waitForLine(QStringLiteral(":ACQ1:POIN"), mark + 3));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

// Out of range, or holding a control character, a command never reaches the
// line: the next line the instrument gets is the sentinel query.
void TestConsole::refusedCommandsSendNothing() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ScopedAnswers answers;
    answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    const qsizetype mark = sim.mark();
    FrmCmd& console = *w.windows().window<FrmCmd>(WindowId::Cmd);

    QStringList boxes;
    test::onceShown(console, [&] {
        for (const char* refused : {":ACQ:AVER 9", ":DISP:BRIG:DATA 20", ":TRIG:LEV 13"}) {
            runTyped(console, QLatin1String(refused));
            boxes << console.txtCmd->text();
        }
        runTyped(console, QStringLiteral(":Run\r\n:Stop"));
        runNode(console, QStringLiteral("*IDN?"));
        console.cmdOK->click();
    });
    w.controls().cmdDSOcmd->click();
    QCOMPARE(boxes, (QStringList{":ACQ:AVER", ":DISP:BRIG:DATA", ":TRIG:LEV"}));
    QCOMPARE(answers.messageQuestions().size(), 3);
    QCOMPARE(answers.messageQuestions().last().text,
             QStringLiteral("Out of range\n\n:TRIG:LEV takes a number from -12 to 12."));
    QVERIFY(sim.waitForLine(QStringLiteral("*IDN?"), mark));
    QCOMPARE(sim.linesSince(mark), QStringList{"*IDN?"});
    QCOMPARE(w.controls().txtMsg->toPlainText(), kIdentity);
    QVERIFY2(
        w.errorLog().text().contains(QStringLiteral("SendDSOCmd : Command holds control character 0x0d")),
        qPrintable(w.errorLog().text()));
}

void TestConsole::listThatCannotBeReadLeavesAcquisitionStopped() {
    ProgramFolder folder;
    QVERIFY(QFile::remove(folder.file(QStringLiteral("dso.cmd"))));
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    MainControls& c = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    bool shown = false;
    test::onceShown(*w.windows().window<FrmCmd>(WindowId::Cmd), [&] {
        shown = true;
        w.windows().window<FrmCmd>(WindowId::Cmd)->cmdOK->click();
    });
    w.menu().mnbCmd->trigger();
    QVERIFY(!shown);
    QVERIFY2(w.errorLog().text().contains(QStringLiteral(" - cmdDSOcmd_Click : ") + folder.file("dso.cmd")),
             qPrintable(w.errorLog().text()));
    QCOMPARE(w.channel().state().phase, LinkPhase::Stopped);
    QCOMPARE(c.lblConnect->text(), w.message(Message::Stopped));
    QCOMPARE(c.cmdStart->text(), w.message(Message::Connect));
    QVERIFY(c.lblTest->isHidden());
    QCOMPARE(w.channel().replyTimeout(), CmdTimeout(w.channel().timing()));
}

// Chosen while a query waits for its reply, the console opens once that
// exchange has ended instead of holding it up.
void TestConsole::openedDuringAReplyWaitOpensAfterIt() {
    ProgramFolder folder;
    Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=200")});
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrmCmd& console = *w.windows().window<FrmCmd>(WindowId::Cmd);
    bool busyWhenShown = true;
    test::onceShown(console, [&] {
        busyWhenShown = w.channel().busy();
        console.cmdOK->click();
    });
    // Runs from the first events handled inside the reply wait below.
    QMetaObject::invokeMethod(w.menu().mnbCmd, &QAction::trigger, Qt::QueuedConnection);
    QCOMPARE(w.channel().SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    QVERIFY(!console.isVisible());
    QTRY_VERIFY(!busyWhenShown);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

// SIGTERM or the close box while the console is up: the window shuts down,
// the console goes with it, and its opening ends without touching it.
void TestConsole::programEndsWhileTheConsoleIsOpen() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.controls().cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    test::onceShown(*w.windows().window<FrmCmd>(WindowId::Cmd), [&w] { w.closeUnattended(); });
    w.menu().mnbCmd->trigger();
    // The close waits for the opening, whose console it cancels, then shuts down.
    QTRY_VERIFY_WITH_TIMEOUT(w.isShutDown(), 5000);
    QVERIFY(!w.windows().window<FrmCmd>(WindowId::Cmd));
    QVERIFY(!w.channel().state().acquiring());
    QVERIFY(w.controls().lblTest->isHidden());
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

void TestConsole::pictures_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("run");
    QTest::newRow("English") << 1 << "en"
                             << "Run";
    QTest::newRow("Chinese") << 2 << "zh" << QString::fromUtf8("执行");
    QTest::newRow("Russian") << 4 << "ru" << QString::fromUtf8("Выполнить");
}

void TestConsole::pictures() {
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, run);
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.menu().mnbLA[language - 1]->trigger();
    FrmCmd& console = *w.windows().window<FrmCmd>(WindowId::Cmd);
    QCOMPARE(plainCaption(console.cmdRun->text()), run);

    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QStringList problems;
    bool pictured = false;
    test::onceShown(console, [&] {
        QTreeWidgetItem* chosen = node(*console.tvCmd, QStringLiteral(":ACQ:AVER"));
        QVERIFY(chosen);
        chosen->parent()->setExpanded(true);
        console.tvCmd->setCurrentItem(chosen);
        console.txtCmd->setText(QStringLiteral(":ACQ:AVER 3"));
        QCoreApplication::processEvents();
        problems << test::squeezedCaptions(console);
        pictured = console.grab().save(out + QStringLiteral("/frm_cmd_%1.png").arg(name));
        console.cmdOK->click();
    });
    w.menu().mnbCmd->trigger();
    QVERIFY(pictured);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestConsole)
#include "test_console.moc"
