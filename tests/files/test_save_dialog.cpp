// The save dialog's own edits through the real main window: stamping text
// where the mouse goes down, Undo, Erase All, print, the state kept from one
// opening to the next and the defaults after the close box; its pictures.

#include "files/frm_save.h"
#include "files/waveform_save.h"
#include "language/caption_text.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/picture_printer.h"
#include "save_rig.h"
#include "test_toggles.h"

#include <QAction>
#include <QLabel>

using namespace vq;
using vq::dialogs::MessageQuestion;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;

namespace {

// Restores the picture printer a test installed.
struct ScopedPicturePrinter {
    // Installing the new printer returns the one in force, which is kept for the destructor.
    explicit ScopedPicturePrinter(PicturePrinter printer) : before(setPicturePrinter(std::move(printer))) {}
    // Runs on every way out of the test, including the early return of a failed check, so a later
    // test does not print through a lambda whose captures are gone.
    ~ScopedPicturePrinter() { setPicturePrinter(before); }
    PicturePrinter before;
};

// The text is set before the click because the click stamps what the text field holds at that
// moment.
void stamp(FrmSave& d, const QString& text, QPoint at) {
    d.txtWord->setText(text);
    QTest::mouseClick(d.pictureTemp, Qt::LeftButton, {}, at);
}

}  // namespace

// Each test opens the dialog through saveWith and passes a body that works on it while it is open.
// The body finds the dialog and its behaviour by window id and ends the dialog itself, by Cancel,
// OK, the close box or closing the main window. What must outlast the dialog, such as the chosen
// format, is checked after saveWith returns or in a second opening. A failed check inside a body
// leaves only the body, not the test.
class TestSaveDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void stampsOnlyWithTextInputAndUndoesThem();
    void printSendsTheStampedPicture();
    void reopeningKeepsTheChoicesButNotTheStamps();
    void theCloseBoxStartsTheNextOpeningFromTheDefaults();
    void aFormatChosenWithoutAClickIsTheOneSaved_data();
    void aFormatChosenWithoutAClickIsTheOneSaved();
    void theProgramEndingWhileTheDialogIsOpen();
    void picturesOfTheDialog_data();
    void picturesOfTheDialog();
};

void TestSaveDialog::stampsOnlyWithTextInputAndUndoesThem() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    ScopedAnswers answers;
    // Every message is acknowledged at once and recorded, so the tests can count what the user was
    // told.
    answers.answerMessages([](QWidget*, const MessageQuestion&) { return true; });
    const bool ran = test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        // The untouched capture is the reference for the rest of the test: ignored stamps and
        // Erase All must both leave exactly this picture.
        const QImage captured = w.windows().behaviour<WaveformSave>(WindowId::Save)->pictureSave();
        QCOMPARE(captured.size(), w.controls().graphDSO->size());
        QCOMPARE(d.pictureTemp->picture(), captured);

        // Text input is still off, so the click must leave no mark.
        stamp(d, QStringLiteral("ignored"), QPoint(50, 50));
        QCOMPARE(d.pictureTemp->picture(), captured);

        d.cbWord->click();
        stamp(d, QStringLiteral("one"), QPoint(40, 40));
        // A QImage shares its pixels until one copy is changed, so this keeps the picture with one
        // stamp while the dialog draws on.
        const QImage afterOne = d.pictureTemp->picture();
        QVERIFY(afterOne != captured);
        stamp(d, QStringLiteral("two"), QPoint(200, 120));
        stamp(d, QStringLiteral("three"), QPoint(400, 300));
        QVERIFY(answers.messageQuestions().isEmpty());

        // Undo takes back one stamp at a time, newest first: "three" goes, then "two", which
        // leaves the picture as it was after "one".
        d.cmdUndo->click();
        d.cmdUndo->click();
        QCOMPARE(d.pictureTemp->picture(), afterOne);
        // With "one" and "again" on the picture, Erase All has two stamps to remove at once.
        stamp(d, QStringLiteral("again"), QPoint(300, 200));
        d.cmdReload->click();
        QCOMPARE(d.pictureTemp->picture(), captured);
        // Nothing left to undo after Erase All.
        d.cmdUndo->click();
        // This is the only message of the whole test, as the earlier undos and stamps raised none.
        // The failed undo must leave the picture alone.
        QCOMPARE(answers.messageQuestions().size(), 1);
        QCOMPARE(answers.messageQuestions()[0].text, QStringLiteral("Undo Error!"));
        QCOMPARE(d.pictureTemp->picture(), captured);
        d.cmdCancel->click();
    });
    QVERIFY(ran);
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestSaveDialog::printSendsTheStampedPicture() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    ScopedAnswers answers;
    answers.answerMessages([](QWidget*, const MessageQuestion&) { return true; });
    QList<QImage> printed;
    // Captured by reference, so the same printer takes the first picture and fails on the second.
    bool jammed = false;
    const ScopedPicturePrinter printer([&](const QImage& picture) {
        if (jammed) throw Failure(QStringLiteral("Printer"), QStringLiteral("The printer is out of paper"));
        printed.append(picture);
    });
    const bool ran = test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        d.cbWord->click();
        stamp(d, QStringLiteral("on paper"), QPoint(60, 60));
        d.cmdPrint->click();
        QCOMPARE(printed.size(), 1);
        // What is printed is the picture with its stamps, not the capture beneath them.
        QCOMPARE(printed[0], d.pictureTemp->picture());
        QVERIFY(answers.messageQuestions().isEmpty());

        jammed = true;
        d.cmdPrint->click();
        // A printer failure is told and logged but does not close the dialog, so the user keeps
        // the stamps and can try again.
        QVERIFY(d.isVisible());
        QCOMPARE(answers.messageQuestions().size(), 1);
        QCOMPARE(answers.messageQuestions()[0].text, QStringLiteral("The printer is out of paper"));
        d.cmdCancel->click();
    });
    QVERIFY(ran);
    QVERIFY2(w.errorLog().text().contains(QStringLiteral("cmdPrint_Click : The printer is out of paper")),
             qPrintable(w.errorLog().text()));
}

void TestSaveDialog::reopeningKeepsTheChoicesButNotTheStamps() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    // The type is the button's index plus 3 in the cases tested here: button 8 gives 11, button 6
    // gives 9 and button 5 gives 8. The extension changes with it.
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicType(), qint16(11));
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicExt(), QStringLiteral("jpg"));
    QVERIFY(test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        QVERIFY(d.opFiletype[8]->isChecked());
        d.opFiletype[6]->click();
        d.txtAuthor->setText(QStringLiteral("Ada"));
        d.txtDes->setText(QStringLiteral("first run"));
        d.cbWord->click();
        stamp(d, QStringLiteral("gone next time"), QPoint(30, 30));
        // Cancel gives up the save but keeps the format, author and description for the next
        // opening.
        d.cmdCancel->click();
    }));
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicType(), qint16(9));
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicExt(), QStringLiteral("tif"));
    QVERIFY(test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        QVERIFY(d.opFiletype[6]->isChecked());
        QCOMPARE(d.txtAuthor->text(), QStringLiteral("Ada"));
        QCOMPARE(d.txtDes->text(), QStringLiteral("first run"));
        // The picture shown is the new capture itself, so the stamp of the first opening is gone.
        QCOMPARE(d.pictureTemp->picture(),
                 w.windows().behaviour<WaveformSave>(WindowId::Save)->pictureSave());
        d.cmdCancel->click();
    }));
}

void TestSaveDialog::theCloseBoxStartsTheNextOpeningFromTheDefaults() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    QVERIFY(test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        d.opFiletype[5]->click();
        // The choice has taken effect before the dialog closes, so the 11 found afterwards comes
        // from the reset and not from a click that did nothing.
        QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicType(), qint16(8));
        d.txtAuthor->setText(QStringLiteral("Ada"));
        d.cbWord->click();
        // Closing this way, unlike Cancel, throws the choices away.
        d.close();
    }));
    // The defaults are back as soon as the dialog has closed, not only when it opens again.
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicType(), qint16(11));
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicExt(), QStringLiteral("jpg"));
    QVERIFY(test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        QVERIFY(d.opFiletype[8]->isChecked());
        QVERIFY(d.txtAuthor->text().isEmpty());
        QVERIFY(!d.cbWord->isChecked());
        // The captions stay those of the language in use.
        QCOMPARE(d.windowTitle(), QStringLiteral("Save Waveform"));
        d.cmdCancel->click();
    }));
}

void TestSaveDialog::aFormatChosenWithoutAClickIsTheOneSaved_data() {
    QTest::addColumn<vq::test::Toggle>("how");
    // One row for each way of choosing a button without the mouse.
    for (const auto how : {vq::test::Toggle::SpaceBar, vq::test::Toggle::AssistiveToggle})
        QTest::newRow(vq::test::toggleName(how)) << how;
}

// The file dialog offers the format the dialog shows chosen, however it was
// chosen, and the picture is written in it.
void TestSaveDialog::aFormatChosenWithoutAClickIsTheOneSaved() {
    QFETCH(vq::test::Toggle, how);
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    ScopedAnswers answers;
    answers.queueFile(folder.file(QStringLiteral("run.bmp")));
    QVERIFY(test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        QVERIFY(test::toggle(*d.opFiletype[1], how));
        QVERIFY(d.opFiletype[1]->isChecked());
        // The format buttons exclude one another, so choosing this one must release the default.
        QVERIFY(!d.opFiletype[8]->isChecked());
        // OK asks for a file name, which the queued answer supplies.
        d.cmdOK->click();
    }));
    QCOMPARE(w.windows().behaviour<WaveformSave>(WindowId::Save)->PicExt(), QStringLiteral("bmp"));
    QCOMPARE(answers.fileQuestions().size(), 1);
    QCOMPARE(answers.fileQuestions().constFirst().filter, QStringLiteral("*.bmp (*.bmp)"));
    // A bitmap file begins with the letters BM. The name alone would not show the format, since
    // the test itself chose the .bmp ending.
    QVERIFY(folder.read(QStringLiteral("run.bmp")).startsWith("BM"));
}

// A termination signal closes the main window as its close box does: the
// dialog goes with the other windows, and the save ends without touching it.
void TestSaveDialog::theProgramEndingWhileTheDialogIsOpen() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    // The main window closes from inside the body, while the save is still waiting for the dialog.
    // Afterwards the dialog can no longer be looked up by its id.
    QVERIFY(test::saveWith(w, [&] { w.closeUnattended(); }));
    QVERIFY(w.isShutDown());
    QVERIFY(!w.windows().window(WindowId::Save));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

void TestSaveDialog::picturesOfTheDialog_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("stamped");
    QTest::newRow("en") << 1 << "Cancel"
                        << "Trigger point";
    QTest::newRow("ru") << 4 << "Отмена"
                        << "Точка запуска";
}

void TestSaveDialog::picturesOfTheDialog() {
    QFETCH(int, language);
    QFETCH(QString, cancel);
    QFETCH(QString, stamped);
    ProgramFolder folder;
    test::Sim sim;
    VQ_REQUIRE_SIM(sim);
    test::pointCom2At(sim);
    FrmDSO w;
    // The picture in the dialog is as large as the graph, so the window gets its preferred size
    // before anything is captured.
    w.resize(w.sizeHint());
    w.show();
    // Languages count from 1 and the menu entries from 0, so Russian, 4, is entry 3.
    w.menu().mnbLA[language - 1]->trigger();
    w.controls().cbCh2->click();
    QVERIFY(test::connectAndWatch(w));
    const QString name =
        QStringLiteral("save_dialog_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(test::saveWith(w, [&] {
        FrmSave& d = *w.windows().window<FrmSave>(WindowId::Save);
        // The checks below depend on visibility and final geometry, so they wait until the dialog
        // is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(plainCaption(d.cmdCancel->text()), cancel);
        d.txtAuthor->setText(QStringLiteral("Ada Lovelace"));
        d.txtDes->setText(QStringLiteral("Sine and square, 1 kHz"));
        d.opFiletype[7]->click();
        d.cbWord->click();
        stamp(d, stamped, QPoint(330, 140));
        stamp(d, QStringLiteral("CH1 1.000 V"), QPoint(40, 30));
        // Every control is on the dialog and nothing is cut.
        for (QWidget* control : d.findChildren<QWidget*>()) {
            // A widget's geometry is relative to its parent, so it can be compared with the
            // dialog's rectangle only for direct children. Hidden ones are passed over.
            if (!control->isVisible() || control->parentWidget() != &d) continue;
            QVERIFY2(d.rect().contains(control->geometry()), qPrintable(control->objectName()));
            // A control narrower than its minimum hint would cut its text, which a longer
            // translation can cause. Where a widget has no such hint the width is -1 and the check
            // passes.
            QVERIFY2(control->width() >= control->minimumSizeHint().width(),
                     qPrintable(control->objectName()));
        }
        // The row's tag is part of the name, so each language writes its own picture, such as
        // save_dialog_en.png.
        QVERIFY(d.grab().save(test::testOutput(name)));
        d.cmdCancel->click();
    }));
}

QTEST_MAIN(TestSaveDialog)
#include "test_save_dialog.moc"
