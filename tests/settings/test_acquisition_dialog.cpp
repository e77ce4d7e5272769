// The acquisition dialog through the real main window against the simulator:
// filled from the table alone, OK sends exactly three lines without
// read-back, Cancel and the close box send nothing.

#include "dialog_rig.h"
#include "language/caption_text.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/text_box.h"
#include "settings/command_headers.h"
#include "settings/frm_acq.h"
#include "shell/main_menu.h"
#include "test_windows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::test::DialogRig;

namespace {

// k follows the order of the headers in AcqCmd, which the sent lines below show as 0 for mode, 1
// for average and 2 for length.
QString acqCell(DialogRig& rig, std::size_t k) {
    return rig.table().cell(AcqCmd.rowOf(k), AcqCmd.column);
}

// A list shorter than AcqCmd is no error: value() gives an empty string past its end, so the
// remaining cells are blanked.
void setAcqCells(DialogRig& rig, const QStringList& values) {
    for (std::size_t k = 0; k < AcqCmd.size(); ++k)
        rig.table().setCell(AcqCmd.rowOf(k), AcqCmd.column, values.value(qsizetype(k)));
}

}  // namespace

// Qt Test runs initTestCase first, then each test once per row of the _data slot of the same name.
// Every test builds its own DialogRig, so no table, log or simulator state passes from one row to
// the next.
class TestAcquisitionDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(50.0); }
    void okSendsTheThreeValuesWithoutReadBack_data();
    void okSendsTheThreeValuesWithoutReadBack();
    void leavingWithoutOkSendsNothing_data();
    void leavingWithoutOkSendsNothing();
    void storedIndexThatNamesNoEntry_data();
    void storedIndexThatNamesNoEntry();
    void pictures();
};

void TestAcquisitionDialog::okSendsTheThreeValuesWithoutReadBack_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("button Acquire") << false;
    QTest::newRow("Setup > Acquire") << true;
}

void TestAcquisitionDialog::okSendsTheThreeValuesWithoutReadBack() {
    QFETCH(bool, fromMenu);
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    // The cells must be set before the click, because the dialog is filled from them: average
    // index 5 has to appear as "64".
    setAcqCells(rig, {"0", "5", "0"});
    auto& frmAcq = rig.dialog<FrmAcq>(WindowId::Acq);
    // Taken after the rig is set up, so whatever the main window sent while starting is not
    // counted against the dialog.
    const qsizetype mark = rig.sim().mark();
    bool shown = false;
    // Must be armed before the click below, which returns only once the dialog has closed. A
    // failing check in the lambda leaves just the lambda, not the test function.
    vq::test::onceShown(frmAcq, [&] {
        const auto leave = DialogRig::closeOnExit(frmAcq);
        shown = true;
        QCOMPARE(frmAcq.cbMode->currentText(), QStringLiteral("Sample"));
        QCOMPARE(frmAcq.cbAverage->currentText(), QStringLiteral("64"));
        QCOMPARE(frmAcq.cbLength->currentText(), QStringLiteral("500"));
        // Only an averaging mode shows the average list.
        QVERIFY(frmAcq.cbAverage->isHidden());
        QVERIFY(frmAcq.lblAverage->isHidden());
        QVERIFY(!rig.window().channel().state().acquiring());
        // Moves the average from the stored 5 to 2, so the sent line and the table cell can only
        // match if OK takes the control's value. The list is hidden in this mode, yet its index is
        // still sent.
        frmAcq.cbAverage->setCurrentIndex(2);
        frmAcq.cmdOK->click();
    });
    if (fromMenu)
        rig.window().menu().mnbAcq->trigger();
    else
        rig.controls().cmdAcq->click();
    // Without this flag a dialog that did not open would skip every check in the lambda unnoticed,
    // and the isHidden() check below would pass as well.
    QVERIFY(shown);
    QVERIFY(frmAcq.isHidden());

    const QStringList sent{":ACQ:MOD 0", ":ACQ:AVER 2", ":ACQ:LEN 0"};
    QCOMPARE(rig.controls().txtMsg->toPlainText(),
             sent.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QCOMPARE(acqCell(rig, 1), QStringLiteral("2"));
    QVERIFY(rig.controls().lblTest->isHidden());
    QCOMPARE(rig.window().channel().replyTimeout(), CmdTimeout(rig.window().channel().timing()));
    // Acquisition did not run before: the dialog's end does not start it.
    QVERIFY(!rig.window().channel().state().acquiring());
    // The instrument follows; nothing was read back.
    QCOMPARE(rig.ask(QStringLiteral(":ACQ:AVER?")), QStringLiteral("2"));
    // The comparison is exact in content and order, so a read-back by the dialog would show up as
    // an extra line ending in "?".
    QCOMPARE(rig.commandsSince(mark), sent + QStringList{":ACQ:AVER?"});
    QVERIFY2(rig.window().errorLog().text().isEmpty(), qPrintable(rig.window().errorLog().text()));
}

void TestAcquisitionDialog::leavingWithoutOkSendsNothing_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

// Cancel leaves the dialog's caption template in the message box; the close
// box leaves nothing. Either way live display resumes.
void TestAcquisitionDialog::leavingWithoutOkSendsNothing() {
    QFETCH(bool, closeBox);
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    setAcqCells(rig, {"0", "3", "0"});
    auto& frmAcq = rig.dialog<FrmAcq>(WindowId::Acq);
    rig.controls().txtMsg->setPlainText(QStringLiteral("before\r\n"));
    // A copy, not a reference: comparing it with the live table afterwards catches a change in any
    // cell, not just the three of this dialog.
    const SettingsTable before = rig.table();
    const qsizetype mark = rig.sim().mark();
    vq::test::onceShown(frmAcq, [&] {
        // Stored is 3, so leaving with 6 selected gives the dialog a real change to discard.
        frmAcq.cbAverage->setCurrentIndex(6);
        if (closeBox)
            frmAcq.close();
        else
            frmAcq.cmdCancel->click();
    });
    rig.controls().cmdAcq->click();
    QVERIFY(frmAcq.isHidden());
    QCOMPARE(frmAcq.resultMark(), QStringLiteral("0"));
    QVERIFY(rig.table() == before);
    // Acquisition did not run before: the dialog's end does not start it.
    QVERIFY(!rig.window().channel().state().acquiring());
    const QString dump = DumpCaptions(frmAcq);
    QVERIFY(dump.startsWith(QStringLiteral("// Acq,Acquisition,Acquisition\r\nlblMode,")));
    QVERIFY(dump.endsWith(QStringLiteral("\r\ncmdCancel,&Cancel,&Cancel\r\ncapSample,Sample,Sample\r\n")));
    // The text put in beforehand shows that Cancel appends its dump rather than replacing the
    // box's contents.
    QCOMPARE(rig.controls().txtMsg->toPlainText(),
             closeBox ? QStringLiteral("before\r\n") : QStringLiteral("before\r\n") + dump);

    QCOMPARE(rig.ask(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    // The answered query proves that earlier lines are already logged, so finding it alone means
    // the dialog sent nothing.
    QCOMPARE(rig.commandsSince(mark), QStringList{"*IDN?"});
}

void TestAcquisitionDialog::storedIndexThatNamesNoEntry_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("logged");
    const QString tail = QStringLiteral("; the dialog is not opened and nothing is sent");
    // Two bad values share one log entry, joined by "; ". The valid length "0" is not mentioned.
    QTest::newRow("a mode and an average the lists do not hold")
        << QStringList{"1", "9", "0"}
        << "cmdAcq_Click : The stored Mode index \"1\" is no entry of its list (0 to 0); "
           "The stored Average index \"9\" is no entry of its list (0 to 6)" +
               tail;
    // "%2" is also a place marker of QString::arg(), so this text comes through intact only if the
    // message is not built by chained arg() calls that would substitute into it.
    QTest::newRow("a length that is no number")
        << QStringList{"0", "3", "%2x"}
        << "cmdAcq_Click : The stored Length index \"%2x\" is no entry of its list (0 to 0)" + tail;
    QTest::newRow("an empty average") << QStringList{"0", "", "0"}
                                      << "cmdAcq_Click : The stored Average index \"\" is no entry of its "
                                         "list (0 to 6)" +
                                             tail;
}

// A value no list holds is never sent: the failure is logged with the
// handler's name, the dialog is not shown, nothing reaches the instrument
// and acquisition stays stopped.
void TestAcquisitionDialog::storedIndexThatNamesNoEntry() {
    QFETCH(QStringList, stored);
    QFETCH(QString, logged);
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    setAcqCells(rig, stored);
    auto& frmAcq = rig.dialog<FrmAcq>(WindowId::Acq);
    const qsizetype mark = rig.sim().mark();
    bool shown = false;
    // Expected not to run. If the dialog does open, the click on OK closes it, so the test fails
    // at the check of shown instead of hanging.
    vq::test::onceShown(frmAcq, [&] {
        shown = true;
        frmAcq.cmdOK->click();
    });
    rig.controls().cmdAcq->click();
    QVERIFY(!shown);
    // The rejected values stay in the table as they were; they are not replaced by a default.
    for (std::size_t k = 0; k < AcqCmd.size(); ++k) QCOMPARE(acqCell(rig, k), stored[qsizetype(k)]);

    QStringList entries;
    // Drops what stands before the first " - " and keeps the rest, even if the message contains
    // that separator again. Skipping empty parts removes the piece after the final line break.
    for (QString line : rig.window().errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        entries << line.section(QStringLiteral(" - "), 1);
    QCOMPARE(entries, QStringList{logged});
    QVERIFY(!rig.window().channel().state().acquiring());
    QCOMPARE(rig.ask(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    QCOMPARE(rig.commandsSince(mark), QStringList{"*IDN?"});
}

void TestAcquisitionDialog::pictures() {
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    auto& frmAcq = rig.dialog<FrmAcq>(WindowId::Acq);
    // The numbers are zero-based positions in mnbLA. Russian has to stay last, since the caption
    // check after the loop reads the language left by the final pass.
    for (const auto& [language, file] : {std::pair{0, "frmAcq_en.png"}, std::pair{3, "frmAcq_ru.png"}}) {
        rig.window().menu().mnbLA[language]->trigger();
        bool saved = false;
        vq::test::onceShown(frmAcq, [&] {
            saved = DialogRig::picture(frmAcq, QString::fromLatin1(file));
            // Closing the dialog lets the click on cmdAcq return, so the loop can go on to the
            // next language.
            frmAcq.close();
        });
        rig.controls().cmdAcq->click();
        QVERIFY(saved);
    }
    QCOMPARE(frmAcq.lblMode->text(), QStringLiteral("Режим:"));
}

QTEST_MAIN(TestAcquisitionDialog)
#include "test_acquisition_dialog.moc"
