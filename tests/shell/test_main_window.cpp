// The main window driven offscreen: start-up state, menus, closing.

#include "acquisition/acquisition_pace.h"
#include "acquisition/frm_ch_div.h"
#include "acquisition/frm_time_div.h"
#include "files/frm_load.h"
#include "language/caption_text.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/slide.h"
#include "platform/user_settings.h"
#include "settings/frm_acq.h"
#include "settings/frm_channel.h"
#include "settings/frm_trig.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// Answers the next message box Yes or No while the returned scope lives; any
// other question then is answered No (or cancelled) and warned about.
std::unique_ptr<dialogs::ScopedAnswers> answerNextMessageBox(bool yes) {
    auto answers = std::make_unique<dialogs::ScopedAnswers>();
    answers->queueMessage(yes);
    return answers;
}

// The simulator behind COM2, as the shipped setup names it.
void pointCom2At(const Sim& sim) {
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsIdleWithDesignedState();
    void menusHaveTheirEntriesAndRouting();
    void linePaceIsKeptForTheNextStart();
    void picturesTheWindow();
    void scaleButtonsOpenTheirPickers();
    void closeAnsweredNoLeavesEverythingRunning();
    void closeAfterACommandUnlocksOnceThenSaves();
    void knobBeforeConnectGoesToTheStoredPort();
    void startsWithinTheScreenWhateverTheCaptions();
    void unsavableSetupIsToldWhenTheUserCloses();
    void closeBoxClosesWithoutAskingAndSendsNothingWhenReleased();
    void listsOfFixedEntriesTakeNoTypedText();
    void dialogsTakeEveryLanguageChosenBeforeTheyOpen_data();
    void dialogsTakeEveryLanguageChosenBeforeTheyOpen();
};

void TestMainWindow::startsIdleWithDesignedState() {
    ProgramFolder folder;
    FrmDSO w;
    MainControls& p = w.controls();
    QCOMPARE(w.objectName(), QStringLiteral("frmDSO"));
    QCOMPARE(w.channel().state().phase, LinkPhase::Idle);
    QVERIFY(!w.channel().state().acquiring());
    QVERIFY(!w.channel().LinkOk());
    QVERIFY(!w.channel().PanelLocked());
    QVERIFY(!w.channel().AcqPending());
    QCOMPARE(w.channel().timing().ChannelCount, qint16(1));
    QCOMPARE(p.spConnect->fillColor(), QColor(0, 0, 255));
    QCOMPARE(p.lblConnect->text(), w.messages().value(1));
    QVERIFY(!p.lblConnect->text().isEmpty());
    QVERIFY(p.lblTest->isHidden());
    QCOMPARE(p.lblChan1->text(), QStringLiteral("Null"));
    QCOMPARE(p.lblChan2->text(), QStringLiteral("Null"));
    QCOMPARE(p.lblTime->text(), QStringLiteral("Not Initialized"));
    QVERIFY(p.cbCh1->isChecked());
    QVERIFY(!p.cbCh2->isChecked());
    QVERIFY(p.opOff->isChecked());
    QVERIFY(!p.graphDSO->axisVisible(Graph::Axis::Y2));
    QCOMPARE(p.graphDSO->cursorX(1), 5.0);
    QCOMPARE(p.graphDSO->cursorY(2), 5.0);
    QCOMPARE(p.lblMeasure.size(), 16);
    // Controls that are never shown stay hidden once the window is up.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QWidget* unseen : {static_cast<QWidget*>(p.lblDSOCmd), static_cast<QWidget*>(p.cmdDSOcmd),
                            static_cast<QWidget*>(p.cmdLoadCSV), static_cast<QWidget*>(p.cmdExportCSV),
                            static_cast<QWidget*>(p.cmdFMeasure), static_cast<QWidget*>(p.cbMath),
                            static_cast<QWidget*>(p.cmdTest), static_cast<QWidget*>(p.cmdCursor),
                            static_cast<QWidget*>(p.txtTest)})
        QVERIFY2(!unseen->isVisible(), qPrintable(unseen->objectName()));
    // Every dialog is there, hidden, when asked for (built then if it was left to its first use).
    for (WindowId id : unloadOrder()) {
        QVERIFY2(w.windows().window(id), windowRow(id).name);
        QVERIFY(!w.windows().window(id)->isVisible());
    }
}

void TestMainWindow::menusHaveTheirEntriesAndRouting() {
    ProgramFolder folder;
    FrmDSO w;
    MainMenu& m = w.menu();
    for (QAction* disabled : {m.mnbFrequence, m.mnbVQ410}) QVERIFY(!disabled->isEnabled());
    for (QAction* enabled : {m.mnbLoadSetup,  m.mnbSaveSetup, m.mnbSaveWaveform, m.mnbExportWaveform,
                             m.mnbLoadCSV,    m.mnbExportCSV, m.mnbLoad,         m.mnbPrint,
                             m.mnbPrintSetup, m.mnbClose,     m.mnbConf,         m.mnbRS232,
                             m.mnbVoltage,    m.mnbTrig,      m.mnbAcq,          m.mnbDisplay,
                             m.mnbCh1,        m.mnbCh2,       m.mnbVN,           m.mnbCmd,
                             m.mnbErrLog})
        QVERIFY2(enabled->isEnabled(), qPrintable(enabled->objectName()));
    QCOMPARE(m.mnbLA.size(), 5);
    QVERIFY(m.mnbLA[0]->isChecked());  // the shipped setup chooses English

    // A menu entry with a button as its target runs exactly what the button
    // runs; a dialog that opens is closed as its close box would.
    const std::pair<QAction*, QPushButton*> routes[] = {
        {m.mnbSaveWaveform, w.controls().cmdSave}, {m.mnbLoad, w.controls().cmdLoad},
        {m.mnbLoadCSV, w.controls().cmdLoadCSV},   {m.mnbExportCSV, w.controls().cmdExportCSV},
        {m.mnbPrint, w.controls().cmdPrint},       {m.mnbVoltage, w.controls().cmdVMeasure},
        {m.mnbTrig, w.controls().cmdTrig},         {m.mnbAcq, w.controls().cmdAcq},
        {m.mnbDisplay, w.controls().cmdDisplay},   {m.mnbCh1, w.controls().cmdCh1},
        {m.mnbCh2, w.controls().cmdCh2},           {m.mnbCmd, w.controls().cmdDSOcmd}};
    // Print goes to a PDF file of the test's own and says where, whatever
    // printers the machine has; a file dialog is cancelled.
    dialogs::ScopedAnswers answers;
    vq::PrinterChoice pdf;
    pdf.pdfFile = folder.file(QStringLiteral("routing.pdf"));
    answers.queuePrintSetup(pdf);
    answers.queueFile(QString());
    answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    m.mnbPrintSetup->trigger();
    for (const auto& [entry, target] : routes) {
        QSignalSpy clicked(target, &QPushButton::clicked);
        // A button that opens a dialog is answered by closing the dialog.
        for (WindowId id : unloadOrder())
            if (QDialog* dialog = w.windows().window(id); dialog && dialog->isModal())
                vq::test::onceShown(*dialog, [dialog] { dialog->reject(); });
        entry->trigger();
        QCOMPARE(clicked.count(), 1);
    }
    QCOMPARE(answers.fileQuestions().size(), 1);
    QVERIFY(answers.unanswered().isEmpty());
}

// Setup > As Fast as the Line Allows paces the channel at once and is kept
// with the per-user settings, so the next start paces the same way.
void TestMainWindow::linePaceIsKeptForTheNextStart() {
    ProgramFolder folder;
    {
        FrmDSO w;
        QAction* entry = w.menu().mnbLinePace;
        QVERIFY(entry->isCheckable() && !entry->isChecked());
        QCOMPARE(w.channel().acquisitionPace(), AcquisitionPace::Tick);
        entry->trigger();
        QCOMPARE(w.channel().acquisitionPace(), AcquisitionPace::Line);
    }
    FrmDSO again;
    QVERIFY(again.menu().mnbLinePace->isChecked());
    QCOMPARE(again.channel().acquisitionPace(), AcquisitionPace::Line);
    again.menu().mnbLinePace->trigger();
    QCOMPARE(again.channel().acquisitionPace(), AcquisitionPace::Tick);
    QCOMPARE(userSetting(QString::fromLatin1(kLinePaceSetting), true).toBool(), false);
}

void TestMainWindow::scaleButtonsOpenTheirPickers() {
    ProgramFolder folder;
    FrmDSO w;
    w.controls().knobChan2->setPosition(4);
    QStringList seen;
    const auto look = [&](QDialog& picker, QAbstractButton& close) {
        vq::test::onceShown(picker, [&seen, p = &picker, c = &close] {
            seen << p->windowTitle();
            c->click();
        });
    };
    look(*w.windows().window<FrmChDiv>(WindowId::ChDiv),
         *w.windows().window<FrmChDiv>(WindowId::ChDiv)->cmdClose);
    w.controls().cmdChannel1->click();
    look(*w.windows().window<FrmChDiv>(WindowId::ChDiv),
         *w.windows().window<FrmChDiv>(WindowId::ChDiv)->cmdClose);
    w.controls().cmdChannel2->click();
    QVERIFY(w.windows().window<FrmChDiv>(WindowId::ChDiv)->opVDiv[4]->isChecked());
    look(*w.windows().window<FrmTimeDiv>(WindowId::TimeDiv),
         *w.windows().window<FrmTimeDiv>(WindowId::TimeDiv)->cmdCancel);
    w.controls().cmdTime->click();
    QCOMPARE(seen, (QStringList{"Channel 1 Volts/Div", "Channel 2 Volts/Div", "Time/Div"}));
}

void TestMainWindow::picturesTheWindow() {
    ProgramFolder folder;
    FrmDSO w;
    w.resize(w.sizeHint());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    const QImage picture = w.grab().toImage();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(out + QStringLiteral("/main_window.png")));
    // Nothing is clipped: every visible button is at least as wide as its text needs.
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
    }
}

void TestMainWindow::closeAnsweredNoLeavesEverythingRunning() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    const QByteArray setupBefore = folder.read(QStringLiteral("default.dso"));
    pointCom2At(sim);
    FrmDSO w;
    w.show();
    w.channel().SendDSOCmd(QStringLiteral(":Run"));
    w.channel().startAcquisition();

    const auto answers = answerNextMessageBox(false);
    w.controls().cmdClose->click();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isShutDown());
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(w.channel().PanelLocked());
    // Nothing went out between the command and this sentinel query.
    w.channel().StopAcq();
    QCOMPARE(w.channel().SendDSOCmd(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    QStringList sent = sim.lines();
    sent.removeAll(QStringLiteral(":ACQ1:POIN"));
    QCOMPARE(sent, (QStringList{":Run", "*IDN?"}));
    QCOMPARE(folder.read(QStringLiteral("default.dso")), setupBefore);
}

void TestMainWindow::closeAfterACommandUnlocksOnceThenSaves() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    QFile::remove(folder.file(QStringLiteral("default.dso")));
    pointCom2At(sim);
    FrmDSO w;
    w.show();
    w.channel().SendDSOCmd(QStringLiteral(":Stop"));

    const auto answers = answerNextMessageBox(true);
    w.menu().mnbClose->trigger();
    QVERIFY(w.isShutDown());
    QVERIFY(!w.isVisible());
    QVERIFY(!w.channel().PanelLocked());
    QVERIFY(!w.controls().cmdLock->isOn());
    QVERIFY(sim.waitForLog(18));
    QCOMPARE(sim.log(), QByteArray(":Stop\r\n:SYST:UNL\r\n"));
    // The table saved at exit is a complete setup even though the file was missing.
    const QByteArray saved = folder.read(QStringLiteral("default.dso"));
    QVERIFY(saved.startsWith('R'));
    QCOMPARE(saved.count("\r\n"), 13);
    // Closing again (the close box after Close) does nothing twice, and
    // nothing reaches the line any more.
    w.close();
    QCOMPARE(w.channel().SendDSOCmd(QStringLiteral("*IDN?")), QString());
    QCOMPARE(sim.log(), QByteArray(":Stop\r\n:SYST:UNL\r\n"));
}

// The line uses the stored port from start-up on: a knob turned before the
// first Connect reaches COM2, which the shipped setup names, not COM1.
void TestMainWindow::knobBeforeConnectGoesToTheStoredPort() {
    ProgramFolder folder;
    Sim com1;
    Sim com2;
    VQ_REQUIRE_SIM(com1);
    VQ_REQUIRE_SIM(com2);
    qputenv("VQ410_COM1", com1.device().toLocal8Bit());
    pointCom2At(com2);
    FrmDSO w;
    QCOMPARE(w.channel().timing().BaudRate, 19200);
    w.controls().knobChan1->setPosition(7);
    QCOMPARE(w.controls().lblChan1->text(), QStringLiteral("500.0 mV"));
    QCOMPARE(w.channel().SendDSOCmd(QStringLiteral(":CHAN1:SCAL?")), QStringLiteral("500.0 mV"));
    QCOMPARE(com2.lines(), (QStringList{":CHAN1:SCAL 5E-1", ":CHAN1:SCAL?"}));
    QVERIFY(com1.lines().isEmpty());
    qunsetenv("VQ410_COM1");
}

// However long a caption file's texts, the window starts no larger than the
// screen it is on; what does not fit scrolls.
void TestMainWindow::startsWithinTheScreenWhateverTheCaptions() {
    ProgramFolder folder;
    QFile file(folder.file(QStringLiteral("dso_la1.cap")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray captions = file.readAll();
    file.close();
    QVERIFY(captions.contains("cmdStart,Connect,&Connect"));
    captions.replace("cmdStart,Connect,&Connect", "cmdStart,Connect," + QByteArray(64 * 1024, 'W'));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(captions);
    file.close();

    FrmDSO w;
    QCOMPARE(w.controls().cmdStart->text().size(), 80);
    const QSize screen = w.screen()->availableGeometry().size();
    QVERIFY2(w.width() <= screen.width() && w.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(w.width()).arg(w.height())));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.width() <= screen.width());
}

// Settings that cannot reach the disk at exit are never lost without a word.
void TestMainWindow::unsavableSetupIsToldWhenTheUserCloses() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    QVERIFY(QDir(folder.path()).removeRecursively());  // the folder went away meanwhile
    dialogs::ScopedAnswers answers;
    answers.queueMessage(true);  // yes, close
    answers.queueMessage(true);  // the notice, seen
    w.controls().cmdClose->click();
    QVERIFY(w.isShutDown());
    QVERIFY(!w.setupSaved());
    QCOMPARE(answers.messageQuestions().size(), 2);
    const dialogs::MessageQuestion notice = answers.messageQuestions()[1];
    QCOMPARE(notice.kind, dialogs::MessageQuestion::Kind::Notice);
    QVERIFY2(notice.text.startsWith(QStringLiteral("The settings could not be saved to ") + folder.path()),
             qPrintable(notice.text));
    QVERIFY(answers.unanswered().isEmpty());
}

void TestMainWindow::closeBoxClosesWithoutAskingAndSendsNothingWhenReleased() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    w.show();
    w.close();  // no message box is answered: one appearing would hang the test
    QVERIFY(w.isShutDown());
    QVERIFY(sim.log().isEmpty());
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

// A dialog opened after language changes shows what it would had it been
// built at start-up: the captions of the last file that names each control,
// the designed ones where none does. Sections are looked for in windows not
// opened yet.
// A list whose entries are fixed stores the index of the one chosen, so a
// typed text would be shown and never stored; only the RS-232 boxes take
// typed text (a baud rate or a device path), and store it as typed.
void TestMainWindow::listsOfFixedEntriesTakeNoTypedText() {
    ProgramFolder folder;
    FrmDSO w;
    QList<QWidget*> windows{&w};
    for (WindowId id : unloadOrder()) windows << w.windows().window(id);
    QStringList editable;
    int lists = 0;
    for (QWidget* window : windows) {
        QVERIFY(window);
        for (const QComboBox* list : window->findChildren<QComboBox*>()) {
            if (list->window() != window) continue;  // a dialog's, found under the main window
            ++lists;
            if (list->isEditable()) editable << window->objectName() + QLatin1Char('.') + list->objectName();
        }
    }
    QVERIFY(lists > 10);
    editable.removeAll(QStringLiteral("frmRS232.cbRS232"));
    QVERIFY2(editable.isEmpty(), qPrintable(editable.join(QStringLiteral(", "))));
    QVERIFY(w.windows().window(WindowId::RS232)->findChild<QComboBox*>()->isEditable());
}

void TestMainWindow::dialogsTakeEveryLanguageChosenBeforeTheyOpen_data() {
    QTest::addColumn<QList<int>>("languages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("2") << QList<int>{2} << "Two"
                       << "OK Two"
                       << "Cancel";
    QTest::newRow("2 3") << QList<int>{2, 3} << "Three"
                         << "OK Two"
                         << "Cancel Three";
    QTest::newRow("2 3 2") << QList<int>{2, 3, 2} << "Two"
                           << "OK Two"
                           << "Cancel Three";
    QTest::newRow("3 2 2") << QList<int>{3, 2, 2} << "Two"
                           << "OK Two"
                           << "Cancel Three";
}

void TestMainWindow::dialogsTakeEveryLanguageChosenBeforeTheyOpen() {
    QFETCH(QList<int>, languages);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    ProgramFolder folder;
    const auto write = [&folder](const QString& name, const QByteArray& text) {
        QFile file(folder.file(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write(QStringLiteral("dso_la2.cap"),
          "// Acq, x, Acquisition Two\r\ncmdOK, x,OK Two\r\n"
          "// Trig, x, Trigger Two\r\ncmdOK, x,OK Two\r\n"
          "// Display, x, Display Two\r\n");
    write(QStringLiteral("dso_la3.cap"),
          "// Acq, x, Acquisition Three\r\ncmdCancel, x,Cancel Three\r\n"
          "// Trig, x, Trigger Three\r\ncmdCancel, x,Cancel Three\r\n");
    FrmDSO w;
    for (const int language : languages) w.menu().mnbLA[language - 1]->trigger();
    if (languages.contains(3))
        QVERIFY2(w.errorLog().text().contains(QStringLiteral(
                     "dso_la3.cap has no section for frmDSO, frmChannel, frmChDiv, frmCmd, frmDisplay, ")),
                 qPrintable(w.errorLog().text()));

    // The acquisition dialog is built at start-up; the trigger dialog is not.
    auto& acq = static_cast<FrmAcq&>(*w.windows().window(WindowId::Acq));
    FrmTrig& trig = *w.windows().window<FrmTrig>(WindowId::Trig);
    QCOMPARE(acq.windowTitle(), QStringLiteral("Acquisition ") + title);
    QCOMPARE(trig.windowTitle(), QStringLiteral("Trigger ") + title);
    for (const QPushButton* button : {acq.cmdOK, trig.cmdOK}) QCOMPARE(plainCaption(button->text()), ok);
    for (const QPushButton* button : {acq.cmdCancel, trig.cmdCancel})
        QCOMPARE(plainCaption(button->text()), cancel);
    QCOMPARE(w.windows().window(WindowId::Display)->windowTitle(), QStringLiteral("Display Two"));
    // A second ask gives the same window.
    QCOMPARE(w.windows().window<FrmTrig>(WindowId::Trig), &trig);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
