// The console's behaviour over a list file of the test's own, without an
// instrument: the tree, a chosen node, what Run and Enter send and refuse,
// and a list that cannot be read. Sending is recorded, not done.

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/timing.h"
#include "platform/dialogs.h"
#include "shell/command_console.h"
#include "shell/frm_cmd.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"
#include "test_windows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace vq;
using vq::dialogs::ScopedAnswers;

namespace {

// Rows 1 and 5 carry a name and a description only and become the two top-level groups; the rows
// after each become its children, three and one. Row 3 is the one with limits, 0 to 6 and whole
// numbers only, which the refusal test relies on.
const QByteArray kList =
    "'number,command,hint,minimum,maximum,integer only,description\r\n"
    "1,Acquisition,,,,,Running and averaging\r\n"
    "2,:Run,:Run,,,,Starts acquiring\r\n"
    "3,:ACQ:AVER,:ACQ:AVER n    n = 0 to 6,0,6,1,Number of averages\r\n"
    "4,:ACQ:AVER?,:ACQ:AVER?,,,,Asks for the averages\r\n"
    "5,Timebase,,,,,Time per division\r\n"
    "6,:TIM:SCAL?,:TIM:SCAL?,,,,Asks for the time/div\r\n";

using Host = vq::test::RecordingHostWindow;

// Member order matters: path needs dir, channel needs log, window takes the host's window as its
// parent, and console takes nearly all of them, so it is built last and destroyed first. The
// window also goes before its parent, which would otherwise delete a member as its child.
struct Rig {
    // The body runs after every member is built, so the file is written only once the console
    // exists; the list must therefore be read at opening, not at construction. An empty list still
    // leaves an empty file behind.
    explicit Rig(const QByteArray& list) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(list);
        channel.applyLineSettings(QStringLiteral("19200"), QStringLiteral("1"));
    }
    // Writes a new list, as a user editing "dso.cmd" meanwhile would.
    void rewrite(const QByteArray& list) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(list);
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dso.cmd"));
    test::LogCapture log;
    CommandChannel channel{log.log()};
    Host host;
    FrmCmd window{&host.window};
    QStringList sent;
    QStringList waitingWhileSent;
    // Stands in for the real sending: it notes the command together with the waiting detail shown
    // at that moment, or an empty string when no waiting was shown, so the two lists stay in step.
    CommandConsole console{window, channel, host, path, [this](const QString& command) {
                               sent << command;
                               waitingWhileSent << (host.waiting ? host.waitingDetails.last() : QString());
                           }};
};

QStringList topLevelTexts(const QTreeWidget& tree) {
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) out << tree.topLevelItem(i)->text(0);
    return out;
}

// The group must exist, since a missing top-level item is null and is dereferenced here; an index
// past the last child gives null.
QTreeWidgetItem* child(const QTreeWidget& tree, int group, int index) {
    return tree.topLevelItem(group)->child(index);
}

}  // namespace

class TestCommandConsole : public QObject {
    Q_OBJECT
private slots:
    void treeAndChosenNode();
    void enterSendsOnceWithWaitingShown();
    void outOfRangeIsRefusedAndTheWordKept();
    void unreadableListEndsTheOpening_data();
    void unreadableListEndsTheOpening();
    void closeKeepsTheListAndTheCloseBoxDiscardsIt();
};

void TestCommandConsole::treeAndChosenNode() {
    Rig rig(kList);
    bool checked = false;
    // The callback runs while cmdDSOcmd_Click is still waiting for the console to close. A failed
    // check leaves only the callback, so checked is set after the last comparison to prove that
    // all of them ran.
    test::onceShown(rig.window, [&] {
        const QTreeWidget& tree = *rig.window.tvCmd;
        QCOMPARE(topLevelTexts(tree), (QStringList{"Acquisition", "Timebase"}));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 3);
        QCOMPARE(tree.topLevelItem(1)->childCount(), 1);
        // Group 0, index 1 is row 3: the command box gets the bare command, while the "n = 0 to 6"
        // form goes to the hint label.
        rig.window.tvCmd->setCurrentItem(child(tree, 0, 1));
        QCOMPARE(rig.window.txtCmd->text(), QStringLiteral(":ACQ:AVER"));
        QCOMPARE(rig.window.lblDescription->text(), QStringLiteral("Number of averages"));
        QCOMPARE(rig.window.lblCmdHint->text(), QStringLiteral(":ACQ:AVER n    n = 0 to 6"));
        rig.window.tvCmd->setCurrentItem(child(tree, 1, 0));
        QCOMPARE(rig.window.txtCmd->text(), QStringLiteral(":TIM:SCAL?"));
        QCOMPARE(rig.window.lblDescription->text(), QStringLiteral("Asks for the time/div"));
        checked = true;
        rig.window.cmdOK->click();
    });
    QVERIFY(rig.console.cmdDSOcmd_Click());
    QVERIFY(checked);
    QVERIFY(!rig.window.isVisible());
}

// Enter in the command box runs the command once: no button of the dialog is pressed besides.
void TestCommandConsole::enterSendsOnceWithWaitingShown() {
    Rig rig(kList);
    test::onceShown(rig.window, [&] {
        rig.window.tvCmd->setCurrentItem(child(*rig.window.tvCmd, 0, 2));
        rig.window.txtCmd->setFocus();
        // The chosen node has already put ":ACQ:AVER?" in the box. Had Enter also pressed a
        // default button, the console would have closed or the command been recorded twice.
        QTest::keyClick(rig.window.txtCmd, Qt::Key_Return);
        QVERIFY(rig.window.isVisible());
        rig.window.txtCmd->setText(QStringLiteral(":ACQ:AVER 6"));
        rig.window.cmdRun->click();
        rig.window.txtCmd->clear();
        rig.window.cmdRun->click();  // an empty box sends nothing
        rig.window.cmdOK->click();
    });
    rig.console.cmdDSOcmd_Click();
    QCOMPARE(rig.sent, (QStringList{":ACQ:AVER?", ":ACQ:AVER 6"}));
    // The waiting detail is the command itself, shown before the send begins and taken down again
    // by the end.
    QCOMPARE(rig.waitingWhileSent, rig.sent);
    QVERIFY(!rig.host.waiting);
    QCOMPARE(rig.log.messages(), QStringList());
}

void TestCommandConsole::outOfRangeIsRefusedAndTheWordKept() {
    Rig rig(kList);
    ScopedAnswers answers;
    // Answers each message in code, so no real message box waits for a user.
    answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    QStringList boxAfter;
    test::onceShown(rig.window, [&] {
        // Each entry breaks row 3 differently: 7 is above 6, 1.5 is within the limits but not
        // whole, and -1 is below 0. The last two also show that lower case and a missing leading
        // colon still find the row.
        for (const char* typed : {":ACQ:AVER 7", ":acq:aver 1.5", "ACQ:AVER -1"}) {
            rig.window.txtCmd->setText(QLatin1String(typed));
            QTest::keyClick(rig.window.txtCmd, Qt::Key_Return);
            boxAfter << rig.window.txtCmd->text();
        }
        rig.window.cmdOK->click();
    });
    rig.console.cmdDSOcmd_Click();
    QCOMPARE(rig.sent, QStringList());
    // Only the number is dropped; the word stays as typed, in its own case and without an added
    // colon, ready for a new value.
    QCOMPARE(boxAfter, (QStringList{":ACQ:AVER", ":acq:aver", "ACQ:AVER"}));
    QCOMPARE(answers.messageQuestions().size(), 3);
    const dialogs::MessageQuestion& asked = answers.messageQuestions().first();
    QCOMPARE(asked.title, QStringLiteral("VQ-410 Command List"));
    QCOMPARE(asked.text, QStringLiteral("Out of range\n\n:ACQ:AVER takes a whole number from 0 to 6."));
}

void TestCommandConsole::unreadableListEndsTheOpening_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("why");
    // The empty list marks the case in which the test deletes the file; why is the end of the
    // expected log entry, here the system's own error text.
    QTest::newRow("missing") << QByteArray() << "No such file or directory";
    QTest::newRow("command before the first group")
        << QByteArray("1,:Run,:Run,,,,Starts\r\n2,Acquisition,,,,,group\r\n")
        << "line 1: the command \":Run\" comes before the first group";
}

void TestCommandConsole::unreadableListEndsTheOpening() {
    QFETCH(QByteArray, list);
    QFETCH(QString, why);
    Rig rig(list);
    if (list.isEmpty()) QVERIFY(QFile::remove(rig.path));
    // Acquisition is started first so that the Stopped phase checked below is the work of the
    // failed opening.
    rig.channel.startAcquisition();
    bool shown = false;
    test::onceShown(rig.window, [&] {
        shown = true;
        // Reached only if the console opens against expectation; closing it lets the test fail on
        // shown instead of waiting forever.
        rig.window.cmdOK->click();
    });
    QVERIFY(!rig.console.cmdDSOcmd_Click());
    QVERIFY(!shown);
    QCOMPARE(rig.log.messages().size(), 1);
    const QString entry = rig.log.messages().first();
    QVERIFY2(entry.startsWith(QStringLiteral("cmdDSOcmd_Click : ") + rig.path) && entry.endsWith(why),
             qPrintable(entry));
    QCOMPARE(rig.channel.state().phase, LinkPhase::Stopped);
    // The failed opening must also leave the ordinary command timeout in force and no waiting
    // shown.
    QCOMPARE(rig.channel.replyTimeout(), CmdTimeout(rig.channel.timing()));
    QVERIFY(!rig.host.waiting);

    // Once the file is put right, the next opening reads it.
    rig.rewrite(kList);
    test::clickWhenShown(rig.window, *rig.window.cmdOK);
    QVERIFY(rig.console.cmdDSOcmd_Click());
    QCOMPARE(topLevelTexts(*rig.window.tvCmd), (QStringList{"Acquisition", "Timebase"}));
    // Stopped by the failure, acquisition stays so until Connect starts it.
    QCOMPARE(rig.channel.state().phase, LinkPhase::Stopped);
}

// Close hides the console with its tree and command box; the close box
// discards it, so the next opening reads the list again.
void TestCommandConsole::closeKeepsTheListAndTheCloseBoxDiscardsIt() {
    Rig rig(kList);
    test::onceShown(rig.window, [&] {
        rig.window.txtCmd->setText(QStringLiteral(":ACQ:AVER 3"));
        rig.window.cmdOK->click();
    });
    rig.console.cmdDSOcmd_Click();
    // The file changes while the console is merely hidden, so the old groups at the second opening
    // prove that it was not read again.
    rig.rewrite("1,System,,,,,Remote\r\n2,:SYST:UNL,:SYST:UNL,,,,Local\r\n");

    QStringList groups;
    QString box;
    test::onceShown(rig.window, [&] {
        groups = topLevelTexts(*rig.window.tvCmd);
        box = rig.window.txtCmd->text();
        // Closes the window itself, as the close box does, where cmdOK only hides it.
        rig.window.close();
    });
    rig.console.cmdDSOcmd_Click();
    QCOMPARE(groups, (QStringList{"Acquisition", "Timebase"}));
    QCOMPARE(box, QStringLiteral(":ACQ:AVER 3"));

    test::onceShown(rig.window, [&] {
        groups = topLevelTexts(*rig.window.tvCmd);
        box = rig.window.txtCmd->text();
        rig.window.cmdOK->click();
    });
    rig.console.cmdDSOcmd_Click();
    QCOMPARE(groups, QStringList{"System"});
    QCOMPARE(box, QString());
    // Text left in the box is never sent by closing, whichever way the console is closed.
    QCOMPARE(rig.sent, QStringList());
}

QTEST_MAIN(TestCommandConsole)
#include "test_command_console.moc"
