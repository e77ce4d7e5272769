// The trigger dialog in the real main window against the simulator: the
// button and Setup > Trigger open it, the message box and the status say
// what happens, it is pictured in English and Russian, and the program may
// end while it is open.

#include "platform/clock.h"
#include "platform/indicator.h"
#include "platform/text_box.h"
#include "settings/frm_trig.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 20.0;

// The order matters: the message box and the simulator's record of received lines are both
// compared with this list as it stands.
const QStringList kQueries{":TRIG:SOUR?", ":TRIG:MOD?", ":TRIG:SLOP?",
                           ":TRIG:COUP?", ":TRIG:REJ?", ":TRIG:NREJ?"};

// Each line gets its CR LF, the last one too: {"a", "b"} becomes "a\r\nb\r\n". An empty list still
// gives one CR LF.
QString linesOf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

class TestTriggerButton : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this slot once before the tests, so the scale is set before the first window
    // exists.
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void buttonAndMenuOpenTheDialog();
    void pictures_data();
    void pictures();
    void programEndsWhileTheDialogIsOpen();
};

void TestTriggerButton::buttonAndMenuOpenTheDialog() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    MainControls& c = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    FrmTrig& dialog = *w.windows().window<FrmTrig>(WindowId::Trig);

    bool checked = false;
    test::onceReady(dialog, *dialog.cmdOK, [&] {
        QVERIFY(dialog.isModal());
        QVERIFY(c.lblTest->isHidden());
        QCOMPARE(w.channel().state().phase, LinkPhase::Paused);
        QVERIFY(c.txtMsg->toPlainText().endsWith(linesOf(kQueries)));
        checked = true;
        dialog.cmdCancel->click();
    });
    c.cmdTrig->click();
    QVERIFY(checked);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    QCOMPARE(c.spConnect->fillColor(), QColor(0, 255, 0));
    QCOMPARE(c.lblConnect->text(), w.messages().value(7));
    QCOMPARE(c.cmdStart->text(), w.messages().value(2));

    test::clickWhenReady(dialog, *dialog.cmdOK, *dialog.cmdOK);
    w.menu().mnbTrig->trigger();
    QCOMPARE(c.txtMsg->toPlainText(), linesOf({":TRIG:SOUR 0", ":TRIG:MOD 0", ":TRIG:SLOP 0", ":TRIG:COUP 1",
                                               ":TRIG:REJ 0", ":TRIG:NREJ 0"}));
    QVERIFY(c.lblTest->isHidden());
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

void TestTriggerButton::pictures_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << 1 << "en"
                             << "Trigger";
    QTest::newRow("Russian") << 4 << "ru" << QString::fromUtf8("Синхронизация");
}

void TestTriggerButton::pictures() {
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.menu().mnbLA[language - 1]->trigger();
    FrmTrig& dialog = *w.windows().window<FrmTrig>(WindowId::Trig);
    QCOMPARE(dialog.windowTitle(), caption);

    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QStringList problems;
    bool pictured = false;
    test::onceReady(dialog, *dialog.cmdOK, [&] {
        problems << test::squeezedCaptions(dialog);
        const bool plain = dialog.grab().save(out + QStringLiteral("/frm_trig_%1.png").arg(name));
        const int narrow = dialog.width();
        // The frame as a Mode reading "Advance" would show it.
        dialog.fmAdv->show();
        // The window grows to hold the frame.
        QTRY_VERIFY(dialog.width() > narrow + dialog.fmAdv->width() / 2);
        problems << test::squeezedCaptions(dialog);
        pictured = plain && dialog.grab().save(out + QStringLiteral("/frm_trig_%1_advance.png").arg(name));
        dialog.cmdCancel->click();
    });
    w.controls().cmdTrig->click();
    QVERIFY(pictured);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
}

// SIGTERM or the close box while the dialog is up: the window shuts down,
// the dialog goes with it, and the handler ends without touching it.
void TestTriggerButton::programEndsWhileTheDialogIsOpen() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qsizetype mark = sim.mark();
    test::onceShown(*w.windows().window<FrmTrig>(WindowId::Trig), [&w] { w.closeUnattended(); });
    w.controls().cmdTrig->click();
    // The close waits for the handler, whose dialog it cancels and whose waits it cuts short.
    QTRY_VERIFY_WITH_TIMEOUT(w.isShutDown(), 5000);
    QVERIFY(!w.windows().window<FrmTrig>(WindowId::Trig));
    QVERIFY(w.controls().lblTest->isHidden());
    QVERIFY(!w.channel().state().acquiring());
    // The queries stop with the dialog: the one on the line is answered, no later one is sent.
    QTRY_VERIFY(sim.linesSince(mark).endsWith(QStringLiteral(":SYST:UNL")));
    const QStringList asked = sim.linesSince(mark).mid(0, sim.linesSince(mark).size() - 1);
    QVERIFY2(!asked.isEmpty() && kQueries.mid(0, asked.size()) == asked, qPrintable(asked.join(' ')));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

QTEST_MAIN(TestTriggerButton)
#include "test_trigger_button.moc"
