// The main window driven offscreen: start-up state, menus, closing.

#include "test_program_folder.h"
#include "test_sim.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/slide.h"
#include "shell/frm_dso.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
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

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsIdleWithDesignedState();
    void menusHaveTheirEntriesAndRouting();
    void picturesTheWindow();
    void closeAnsweredNoLeavesEverythingRunning();
    void closeAfterACommandUnlocksOnceThenSaves();
    void closeBoxClosesWithoutAskingAndSendsNothingWhenReleased();
};

void TestMainWindow::startsIdleWithDesignedState() {
    ProgramFolder folder;
    FrmDSO w;
    FrontPanel& p = w.panel();
    QCOMPARE(w.objectName(), QStringLiteral("frmDSO"));
    QVERIFY(!w.acquisitionTimer().isEnabled());
    QCOMPARE(w.acquisitionTimer().interval(), 1200);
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
    // Every dialog exists (hidden) from start-up on, so it takes its captions.
    for (const QString& name : unloadOrder()) {
        QVERIFY2(w.secondaryWindow(name), qPrintable(name));
        QVERIFY(!w.secondaryWindow(name)->isVisible());
    }
}

void TestMainWindow::menusHaveTheirEntriesAndRouting() {
    ProgramFolder folder;
    FrmDSO w;
    MainMenu& m = w.menu();
    for (QAction* disabled : {m.mnbLoadCSV, m.mnbFrequence, m.mnbVQ410}) QVERIFY(!disabled->isEnabled());
    for (QAction* enabled : {m.mnbLoadSetup, m.mnbSaveSetup, m.mnbSaveWaveform, m.mnbLoad, m.mnbPrint,
                             m.mnbPrintSetup, m.mnbClose, m.mnbConf, m.mnbRS232, m.mnbVoltage, m.mnbTrig,
                             m.mnbAcq, m.mnbDisplay, m.mnbCh1, m.mnbCh2, m.mnbVN})
        QVERIFY2(enabled->isEnabled(), qPrintable(enabled->objectName()));
    QCOMPARE(m.mnbLA.size(), 5);
    QVERIFY(m.mnbLA[0]->isChecked());  // the shipped setup chooses English

    // A menu entry with a button as its target runs exactly what the button runs.
    const std::pair<QAction*, QPushButton*> routes[] = {
        {m.mnbSaveWaveform, w.panel().cmdSave}, {m.mnbLoad, w.panel().cmdLoad},
        {m.mnbPrint, w.panel().cmdPrint},       {m.mnbVoltage, w.panel().cmdVMeasure},
        {m.mnbTrig, w.panel().cmdTrig},         {m.mnbAcq, w.panel().cmdAcq},
        {m.mnbDisplay, w.panel().cmdDisplay},   {m.mnbCh1, w.panel().cmdCh1},
        {m.mnbCh2, w.panel().cmdCh2}};
    for (const auto& [entry, target] : routes) {
        QSignalSpy clicked(target, &QPushButton::clicked);
        entry->trigger();
        QCOMPARE(clicked.count(), 1);
    }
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
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()),
                 qPrintable(b->objectName()));
    }
}

void TestMainWindow::closeAnsweredNoLeavesEverythingRunning() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    const QByteArray setupBefore = folder.read(QStringLiteral("default.dso"));
    FrmDSO w;
    w.show();
    w.port().setPortNumber(sim.path());
    w.port().setBaudRate(19200);
    w.channel().SendDSOCmd(QStringLiteral(":Run"));
    QVERIFY(sim.waitForLog(6));
    w.acquisitionTimer().setEnabled(true);

    const auto answers = answerNextMessageBox(false);
    w.panel().cmdClose->click();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isShutDown());
    QVERIFY(w.acquisitionTimer().isEnabled());
    QVERIFY(w.channel().PanelLocked());
    QTest::qWait(50);
    QCOMPARE(sim.log(), QByteArray(":Run\r\n"));
    QCOMPARE(folder.read(QStringLiteral("default.dso")), setupBefore);
}

void TestMainWindow::closeAfterACommandUnlocksOnceThenSaves() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    QFile::remove(folder.file(QStringLiteral("default.dso")));
    FrmDSO w;
    w.show();
    w.port().setPortNumber(sim.path());
    w.port().setBaudRate(19200);
    w.channel().SendDSOCmd(QStringLiteral(":Stop"));

    const auto answers = answerNextMessageBox(true);
    w.menu().mnbClose->trigger();
    QVERIFY(w.isShutDown());
    QVERIFY(!w.isVisible());
    QVERIFY(!w.channel().PanelLocked());
    QVERIFY(!w.panel().cmdLock->isOn());
    QVERIFY(sim.waitForLog(18));
    QCOMPARE(sim.log(), QByteArray(":Stop\r\n:SYST:UNL\r\n"));
    // The table saved at exit is a complete setup even though the file was missing.
    const QByteArray saved = folder.read(QStringLiteral("default.dso"));
    QVERIFY(saved.startsWith('R'));
    QCOMPARE(saved.count("\r\n"), 13);
    // Closing again (the close box after Close) does nothing twice.
    w.close();
    QTest::qWait(20);
    QCOMPARE(sim.log(), QByteArray(":Stop\r\n:SYST:UNL\r\n"));
}

void TestMainWindow::closeBoxClosesWithoutAskingAndSendsNothingWhenReleased() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    FrmDSO w;
    w.show();
    w.port().setPortNumber(sim.path());
    w.port().setBaudRate(19200);
    w.close();  // no message box is answered: one appearing would hang the test
    QVERIFY(w.isShutDown());
    QTest::qWait(50);
    QVERIFY(sim.log().isEmpty());
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
