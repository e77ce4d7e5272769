// The display dialog through the real main window against the simulator:
// the brightness values asked of the instrument, the dot/vector choice taken
// from the table, OK sending all three once each with one read-back.

#include "dialog_rig.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/slide.h"
#include "platform/text_box.h"
#include "settings/command_headers.h"
#include "settings/display_settings.h"
#include "settings/frm_display.h"
#include "shell/main_menu.h"
#include "test_windows.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using namespace vq;
using vq::test::DialogRig;

namespace {

// 1000 ms of program time pass in 20 ms of real time (1000 / 50), so the three waits that OK
// brings take about 60 ms instead of 3 s.
constexpr double kTimeScale = 50.0;

// The index follows DispCmd: 0 is the data brightness, 1 the graticule brightness, 2 the
// dot/vector choice. The lists given to setDisplayCells use the same order.
QString displayCell(DialogRig& rig, std::size_t k) {
    return rig.table().cell(DispCmd.rowOf(k), DispCmd.column);
}

// QStringList::value gives an empty string past the end of the list, so a list that is too short
// empties the remaining cells instead of asserting.
void setDisplayCells(DialogRig& rig, const QStringList& values) {
    for (std::size_t k = 0; k < DispCmd.size(); ++k)
        rig.table().setCell(DispCmd.rowOf(k), DispCmd.column, values.value(qsizetype(k)));
}

// The error log's messages, without date and source.
QStringList loggedMessages(DialogRig& rig) {
    QStringList out;
    // Only the text before the first " - " is cut off; a later " - " inside the message stays. The
    // split skips empty parts, so the line end after the last entry adds no empty message.
    for (const QString& entry :
         rig.window().errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << entry.section(QStringLiteral(" - "), 1);
    return out;
}

}  // namespace

class TestDisplayDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the scale is in force before a dialog
    // waits for anything.
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void brightnessShown_data();
    void brightnessShown();
    void okSendsAllThreeOnceEachWithReadBack_data();
    void okSendsAllThreeOnceEachWithReadBack();
    void unconfirmedRepliesGetNoSecondAttempt();
    void leavingWithoutOkSendsNothing_data();
    void leavingWithoutOkSendsNothing();
    void pictures();
};

// The rows trace the order of choice: the reply, then the stored value, then the built-in 50.
// "problems" counts what is worth logging. A missing or non-numeric reply counts nothing, a number
// outside 25 to 100 counts one, and an unusable stored value counts one more.
void TestDisplayDialog::brightnessShown_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("problems");
    QTest::newRow("the instrument's value") << "75"
                                            << "50" << 75 << 0;
    QTest::newRow("blanks and exponent") << " 8.2E1 "
                                         << "50" << 82 << 0;
    // 60.5 lies midway between 60 and 61 and must give 60; rounding halves up would give 61.
    QTest::newRow("a half goes to the even neighbour") << "60.5"
                                                       << "50" << 60 << 0;
    QTest::newRow("the ends of the range") << "100"
                                           << "50" << 100 << 0;
    QTest::newRow("no reply: the stored value, quietly") << ""
                                                         << "40" << 40 << 0;
    QTest::newRow("no number: the stored value, quietly") << "ERR"
                                                          << "40" << 40 << 0;
    QTest::newRow("below the range") << "0"
                                     << "40" << 40 << 1;
    // 24.5 goes to the even 24, one below the lowest brightness, so the stored 40 is shown.
    // Rounding halves up would make it 25 and let it pass.
    QTest::newRow("rounds to below the range") << "24.5"
                                               << "40" << 40 << 1;
    // The stored 25 is the lowest value allowed, so this row also shows that the lower end counts
    // as inside.
    QTest::newRow("above the range") << "150"
                                     << "25" << 25 << 1;
    // "inf" is treated as no number, not as one above the range: the problem count is 0, where
    // "150" gives 1.
    QTest::newRow("infinite") << "inf"
                              << "40" << 40 << 0;
    QTest::newRow("stored value outside too: the built-in one") << ""
                                                                << "300" << 50 << 1;
    // One problem for the reply 7, below 25, and one for the stored "x".
    QTest::newRow("both unusable") << "7"
                                   << "x" << 50 << 2;
}

void TestDisplayDialog::brightnessShown() {
    QFETCH(QString, reply);
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(int, problems);
    const BrightnessChoice choice = brightnessFor(reply, stored, QStringLiteral("50"));
    QCOMPARE(choice.value, shown);
    QCOMPARE(choice.problems.size(), problems);
}

void TestDisplayDialog::okSendsAllThreeOnceEachWithReadBack_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("button Display") << false;
    QTest::newRow("Setup > Display") << true;
}

void TestDisplayDialog::okSendsAllThreeOnceEachWithReadBack() {
    QFETCH(bool, fromMenu);
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    // 40 and 90 differ from the simulator's 75 and 50, so a slide filled from the table instead of
    // the reply is noticed. The "0" checks Vector, which makes the later click on Dot a real
    // change.
    setDisplayCells(rig, {"40", "90", "0"});
    auto& frmDisplay = rig.dialog<FrmDisplay>(WindowId::Display);
    // Taken before the dialog opens, so that the opening queries are among the commands compared
    // at the end.
    const qsizetype mark = rig.sim().mark();
    bool waitingWhileAsking = false;
    vq::test::onceShown(*rig.controls().lblTest, [&] { waitingWhileAsking = true; });
    bool shown = false;
    QString progress;
    // Must be set up before the click or menu trigger below, which returns only once the dialog
    // has closed; the user's part runs from inside that call.
    vq::test::onceReady(frmDisplay, *frmDisplay.cmdOK, [&] {
        // A failed QVERIFY leaves only this lambda, not the test. The guard then closes the
        // dialog, as otherwise the call that opened it would not come back.
        const auto leave = DialogRig::closeOnExit(frmDisplay);
        shown = true;
        QVERIFY(rig.controls().lblTest->isHidden());
        // The instrument's brightness values (the simulator starts at 75 and 50), the table's choice.
        QCOMPARE(frmDisplay.slideDataBrightness->value(), 75.0);
        QCOMPARE(frmDisplay.lblDataBright->text(), QStringLiteral("75"));
        QCOMPARE(frmDisplay.slideGraticuleBrightness->value(), 50.0);
        QCOMPARE(frmDisplay.lblGraticuleBright->text(), QStringLiteral("50"));
        QVERIFY(frmDisplay.obVector->isChecked());
        // The user moves the data slide one step and its label follows.
        auto* track = frmDisplay.slideDataBrightness->findChild<QSlider*>();
        QVERIFY(track);
        // The key goes to the inner QSlider, as a user's would, and takes 75 to 76. That value is
        // neither the reply nor the stored 40, so the command sent later can only come from this
        // step.
        QTest::keyClick(track, Qt::Key_Right);
        QCOMPARE(frmDisplay.lblDataBright->text(), QStringLiteral("76"));
        frmDisplay.obDot->click();
        // While the sends run, "Waiting" says which setting is being sent.
        vq::test::onceShown(*rig.controls().lblTest, [&] { progress = rig.controls().lblTest->text(); });
        frmDisplay.cmdOK->click();
    });
    // Started before the opening, so the time also takes in the two queries; the check below is
    // therefore a lower bound.
    const quint32 before = clock::tickCount();
    if (fromMenu)
        rig.window().menu().mnbDisplay->trigger();
    else
        rig.controls().cmdDisplay->click();
    // Without this, a dialog that never became ready would skip the checks in the lambda
    // unnoticed.
    QVERIFY(shown);
    QVERIFY(waitingWhileAsking);
    QCOMPARE(progress, QStringLiteral("Waiting: DISP:BRIG:DATA 76"));
    // One wait of 1000 ms for each of the three settings.
    QVERIFY(clock::tickCount() - before >= 3000u);

    // The graticule slide was not touched, yet its 50, read from the instrument, is sent and
    // replaces the stored 90.
    const QStringList sent{"DISP:BRIG:DATA 76", "DISP:BRIG:GRAT 50", "DISP:BRIG:WAV 1"};
    QCOMPARE(rig.controls().txtMsg->toPlainText(),
             sent.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QCOMPARE((QStringList{displayCell(rig, 0), displayCell(rig, 1), displayCell(rig, 2)}),
             (QStringList{"76", "50", "1"}));
    QVERIFY(rig.controls().lblTest->isHidden());
    // The channel outlives the dialog, so a timeout left changed would also govern later queries.
    QCOMPARE(rig.window().channel().replyTimeout(), CmdTimeout(rig.window().channel().timing()));
    // Acquisition did not run before: the dialog's end does not start it.
    QVERIFY(!rig.window().channel().state().acquiring());
    // Choosing Dot changed the instrument too.
    QCOMPARE(rig.ask(QStringLiteral("DISP:BRIG:WAV?")), QStringLiteral("1"));
    // Two opening queries, with none for the dot/vector choice, then three pairs of setting and
    // read-back. The last DISP:BRIG:WAV? is the test's own question just above.
    QCOMPARE(rig.commandsSince(mark),
             (QStringList{"DISP:BRIG:DATA?", "DISP:BRIG:GRAT?", sent[0], "DISP:BRIG:DATA?", sent[1],
                          "DISP:BRIG:GRAT?", sent[2], "DISP:BRIG:WAV?", "DISP:BRIG:WAV?"}));
    QVERIFY2(rig.window().errorLog().text().isEmpty(), qPrintable(rig.window().errorLog().text()));
}

// An instrument that never echoes a setting: its brightness replies ("0")
// lie outside the slides, so the stored values are shown and that is
// logged; OK still sends each setting once, with one read-back.
void TestDisplayDialog::unconfirmedRepliesGetNoSecondAttempt() {
    DialogRig rig({QStringLiteral("--fault"), QStringLiteral("no-echo")});
    VQ_REQUIRE_RIG(rig);
    setDisplayCells(rig, {"40", "90", "1"});
    auto& frmDisplay = rig.dialog<FrmDisplay>(WindowId::Display);
    const qsizetype mark = rig.sim().mark();
    // Gathered here and compared after the dialog has closed; if the dialog never became ready,
    // the list stays empty and the comparison fails.
    QList<int> seen;
    vq::test::onceReady(frmDisplay, *frmDisplay.cmdOK, [&] {
        seen << frmDisplay.brightness(*frmDisplay.slideDataBrightness)
             << frmDisplay.brightness(*frmDisplay.slideGraticuleBrightness)
             << int(frmDisplay.obDot->isChecked());
        frmDisplay.cmdOK->click();
    });
    rig.controls().cmdDisplay->click();
    QCOMPARE(seen, (QList<int>{40, 90, 1}));
    const QString outside = QStringLiteral(
        "cmdDisplay_Click : The instrument reports the brightness \"0\", outside 25 to 100; the stored value "
        "is shown");
    // One message for each slide, the same text because both replies are "0".
    QCOMPARE(loggedMessages(rig), (QStringList{outside, outside}));
    QCOMPARE(rig.controls().txtMsg->toPlainText(),
             QStringLiteral("DISP:BRIG:DATA 40\r\nDISP:BRIG:GRAT 90\r\nDISP:BRIG:WAV 1\r\n"));
    // Acquisition did not run before: the dialog's end does not start it.
    QVERIFY(!rig.window().channel().state().acquiring());
    // A read-back reply left unread would be taken as the answer to this query, so the right
    // identity shows the line is in step.
    QCOMPARE(rig.ask(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    // A second attempt would show as a repeated setting after its read-back.
    QCOMPARE(rig.commandsSince(mark), (QStringList{"DISP:BRIG:DATA?", "DISP:BRIG:GRAT?", "DISP:BRIG:DATA 40",
                                                   "DISP:BRIG:DATA?", "DISP:BRIG:GRAT 90", "DISP:BRIG:GRAT?",
                                                   "DISP:BRIG:WAV 1", "DISP:BRIG:WAV?", "*IDN?"}));
}

void TestDisplayDialog::leavingWithoutOkSendsNothing_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

void TestDisplayDialog::leavingWithoutOkSendsNothing() {
    QFETCH(bool, closeBox);
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    auto& frmDisplay = rig.dialog<FrmDisplay>(WindowId::Display);
    // A copy, not a reference, so the comparison at the end sees a change in any cell the table
    // compares.
    const SettingsTable before = rig.table();
    const qsizetype mark = rig.sim().mark();
    vq::test::onceReady(frmDisplay, *frmDisplay.cmdOK, [&] {
        // Both changes give the dialog something it could send, 30 against the instrument's 50 and
        // the Dot choice; leaving it untouched would prove little.
        frmDisplay.setBrightness(*frmDisplay.slideGraticuleBrightness, 30);
        frmDisplay.obDot->click();
        if (closeBox)
            frmDisplay.close();
        else
            frmDisplay.cmdCancel->click();
    });
    rig.controls().cmdDisplay->click();
    QVERIFY(frmDisplay.isHidden());
    QCOMPARE(frmDisplay.resultMark(), QStringLiteral("0"));
    QVERIFY(rig.table() == before);
    // Acquisition did not run before: the dialog's end does not start it.
    QVERIFY(!rig.window().channel().state().acquiring());
    QCOMPARE(rig.ask(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    // Just the two opening queries and the test's own *IDN?: no setting went out, and no
    // read-back.
    QCOMPARE(rig.commandsSince(mark), (QStringList{"DISP:BRIG:DATA?", "DISP:BRIG:GRAT?", "*IDN?"}));
}

void TestDisplayDialog::pictures() {
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    auto& frmDisplay = rig.dialog<FrmDisplay>(WindowId::Display);
    // The menu entries count from 0. One dialog object serves both passes, so the second also
    // shows that a dialog already used takes on the new language.
    for (const auto& [language, file] :
         {std::pair{0, "frmDisplay_en.png"}, std::pair{3, "frmDisplay_ru.png"}}) {
        rig.window().menu().mnbLA[language]->trigger();
        // Reset for each language, so the first picture cannot stand in for a missing second one.
        bool saved = false;
        vq::test::onceReady(frmDisplay, *frmDisplay.cmdOK, [&] {
            saved = DialogRig::picture(frmDisplay, QString::fromLatin1(file));
            // Lets the click below return, so that the loop can go on.
            frmDisplay.close();
        });
        rig.controls().cmdDisplay->click();
        QVERIFY(saved);
    }
    // Russian was chosen last, and the closed dialog keeps its captions.
    QCOMPARE(frmDisplay.fraWaveForm->title(), QStringLiteral("Вид сигнала"));
}

QTEST_MAIN(TestDisplayDialog)
#include "test_display_dialog.moc"
