// The real main window: the dialogs, the console and the slides that pause
// or leave acquisition resume only what ran. Before the first Connect and
// after a failure the program stays as it was: lamp, status, button caption
// and timer all say so, and no block is asked for.

#include "acquisition/live_controls.h"
#include "link/error_log.h"
#include "measure/frm_vmeasure.h"
#include "platform/clock.h"
#include "platform/indicator.h"
#include "platform/slide.h"
#include "settings/frm_acq.h"
#include "shell/frm_cmd.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// Runs five window actions from each of three starting states, with a new window and simulator per
// row. A row reaches its state, records lamp, status and caption, performs the action and
// compares. Identification queries before and after the action bracket it in the simulator's log,
// so a block request shows even when nothing on screen changed. While acquiring, the row instead
// checks that acquisition goes on.
enum class Action { AcquireOk, AcquireCancel, MeasureCancel, ConsoleClosed, SlideCommitted };
// Failure is reached by way of a working connection, so it differs from NoConnect in having run
// before.
enum class Before { NoConnect, Failure, Acquiring };

void act(FrmDSO& w, Action action) {
    MainControls& p = w.controls();
    switch (action) {
        case Action::AcquireOk:
        case Action::AcquireCancel: {
            // The cast to a reference throws if the window is of another type, so a mismatch
            // cannot go unnoticed.
            auto& frmAcq = dynamic_cast<FrmAcq&>(*w.windows().window(WindowId::Acq));
            // Arranged before the click that opens the dialog, since the button has to be pressed
            // while the dialog is up.
            vq::test::clickWhenShown(frmAcq,
                                     *(action == Action::AcquireOk ? frmAcq.cmdOK : frmAcq.cmdCancel));
            p.cmdAcq->click();
            break;
        }
        case Action::MeasureCancel:
            vq::test::clickWhenShown(*w.windows().window<FrmVMeasure>(WindowId::VMeasure),
                                     *w.windows().window<FrmVMeasure>(WindowId::VMeasure)->cmdCancel);
            p.cmdVMeasure->click();
            break;
        case Action::ConsoleClosed:
            vq::test::clickWhenShown(*w.windows().window<FrmCmd>(WindowId::Cmd),
                                     *w.windows().window<FrmCmd>(WindowId::Cmd)->cmdOK);
            p.cmdDSOcmd->click();
            break;
        case Action::SlideCommitted:
            p.slideTime->setValue(1.0);
            // No pointer is involved, so the signal that reports a finished drag is emitted by
            // hand after the value is set.
            emit p.slideTime->pointerValueCommitted(1.0);
            break;
    }
}

// A query answered now: every line sent before it has been logged. Returns the mark after it.
qsizetype sentinel(FrmDSO& w, const Sim& sim) {
    // Taken before the query, so that an identification query logged earlier cannot end the wait.
    const qsizetype before = sim.mark();
    // A missing answer only warns; the checks in the test decide whether the row fails.
    if (w.channel().SendDSOCmd(QStringLiteral("*IDN?")).isEmpty()) qWarning("the sentinel got no answer");
    sim.waitForLine(QStringLiteral("*IDN?"), before);
    return sim.mark();
}

}  // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Before)

class TestResume : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(20.0); }
    // Puts back the scale that initTestCase() changed.
    void cleanupTestCase() { clock::setTimeScale(1.0); }
    void onlyWhatRanResumes_data();
    void onlyWhatRanResumes();
};

void TestResume::onlyWhatRanResumes_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<Before>("before");
    const std::pair<const char*, Action> actions[] = {{"Acquire OK", Action::AcquireOk},
                                                      {"Acquire Cancel", Action::AcquireCancel},
                                                      {"Measure Cancel", Action::MeasureCancel},
                                                      {"console closed", Action::ConsoleClosed},
                                                      {"slide committed", Action::SlideCommitted}};
    const std::pair<const char*, Before> befores[] = {{"before Connect", Before::NoConnect},
                                                      {"after a failure", Before::Failure},
                                                      {"while acquiring", Before::Acquiring}};
    // Gives 15 rows, with names such as "Acquire OK before Connect".
    for (const auto& [what, action] : actions)
        for (const auto& [when, before] : befores) QTest::addRow("%s %s", what, when) << action << before;
}

void TestResume::onlyWhatRanResumes() {
    QFETCH(Action, action);
    QFETCH(Before, before);
    ProgramFolder folder;
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("com2"));
    Sim sim({}, link);
    VQ_REQUIRE_SIM(sim);
    // Set before the window is created, so the device name is in place whenever the program looks
    // it up.
    qputenv("VQ410_COM2", link.toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MainControls& p = w.controls();
    if (before != Before::NoConnect) {
        p.cmdStart->click();
        QVERIFY(w.channel().state().acquiring());
    }
    if (before == Before::Failure) {
        // The call names no window, yet the link must be stopped when it returns: the phase is
        // compared without a wait.
        LogError(QStringLiteral("Test : a failure"));
        QCOMPARE(w.channel().state().phase, LinkPhase::Stopped);
    }
    // Recorded before the first sentinel, so a change caused by the sentinel query would fail the
    // row too.
    const QString lamp = p.spConnect->fillColor().name();
    const QString status = p.lblConnect->text();
    const QString caption = p.cmdStart->text();
    // The mark lies behind everything sent so far; in the failure rows the earlier run's block
    // requests would otherwise be counted.
    const qsizetype mark = sentinel(w, sim);

    act(w, action);

    if (before == Before::Acquiring) {
        QVERIFY(w.channel().state().acquiring());
        QCOMPARE(p.lblConnect->text(), w.message(Message::Acquiring));
        QCOMPARE(p.spConnect->fillColor(), QColor(0, 255, 0));
        QCOMPARE(p.cmdStart->text(), w.message(Message::Disconnect));
        return;
    }
    QVERIFY(!w.channel().state().acquiring());
    QCOMPARE(p.spConnect->fillColor().name(), lamp);
    QCOMPARE(p.lblConnect->text(), status);
    QCOMPARE(p.cmdStart->text(), caption);
    // The recorded caption could itself have been wrong, so it is also held against the fixed
    // text.
    QCOMPARE(p.cmdStart->text(), w.message(Message::Connect));
    // No block was asked for between the two sentinels.
    sentinel(w, sim);
    // The second sentinel has been logged by now, so requests sent before it are in the log as
    // well. The filter matches part of a line, so :POIN anywhere in one fails the row.
    QVERIFY2(sim.linesSince(mark).filter(QStringLiteral(":POIN")).isEmpty(),
             qPrintable(sim.linesSince(mark).join(QLatin1Char(' '))));
}

QTEST_MAIN(TestResume)
#include "test_resume.moc"
