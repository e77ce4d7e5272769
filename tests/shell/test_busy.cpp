// Work the user waits for shows itself: after half a second the busy cursor,
// what is sent and step n of m beside "Waiting", and Cancel where stopping
// halfway leaves the instrument whole; all of it goes when the work ends.

#include "platform/clock.h"
#include "platform/text_box.h"
#include "settings/frm_channel.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// What the window showed once the progress came up.
struct Seen {
    bool shown = false;
    bool busyCursor = false;
    int step = -1;
    int steps = -1;
    bool cancelOffered = false;
    QString waiting;
};

void recordOnceShown(FrmDSO& w, Seen& seen, bool pressCancel) {
    MainControls& c = w.controls();
    test::onceShown(*c.barBusy, [&w, &seen, pressCancel] {
        MainControls& c = w.controls();
        seen.shown = true;
        seen.busyCursor =
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        seen.step = c.barBusy->value();
        seen.steps = c.barBusy->maximum();
        seen.cancelOffered = c.cmdBusyCancel->isVisible() && c.cmdBusyCancel->isEnabled();
        seen.waiting = c.lblTest->isVisible() ? c.lblTest->text() : QString();
        const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
        w.grab().save(out + QStringLiteral("/main_window_busy_%1.png").arg(pressCancel ? "send" : "autoset"));
        if (pressCancel) c.cmdBusyCancel->click();
    });
}

QStringList settingsSent(const QStringList& lines) {
    QStringList sent;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral(":CHAN1:")) && !line.endsWith(QLatin1Char('?'))) sent << line;
    return sent;
}

}  // namespace

class TestBusy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void verifiedSendsShowTheirStepsAndCancelTheRest();
    void autosetShowsItsWaitWithoutCancel();
};

// The instrument never confirms a setting, so each takes its three attempts.
void TestBusy::verifiedSendsShowTheirStepsAndCancelTheRest() {
    ProgramFolder folder;
    Sim sim({QStringLiteral("--fault"), QStringLiteral("no-echo")});
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    MainControls& c = w.controls();
    c.cmdStart->click();
    QVERIFY(w.channel().Connected());
    const qsizetype mark = sim.mark();

    Seen seen;
    recordOnceShown(w, seen, true);
    auto& dialog = static_cast<FrmChannel&>(*w.windows().window<FrmChannel>(WindowId::Channel));
    test::clickWhenReady(dialog, *dialog.cmdOK, *dialog.cmdOK);
    c.cmdCh1->click();

    QVERIFY(seen.shown);
    QVERIFY(seen.busyCursor);
    QCOMPARE(seen.steps, 4);  // inversion, bandwidth limit, coupling, probe
    QCOMPARE(seen.step, 1);
    QVERIFY(seen.cancelOffered);
    QVERIFY2(seen.waiting.contains(QStringLiteral(":CHAN1:INV")), qPrintable(seen.waiting));
    // The setting under way ends; the three after it are not sent.
    const QStringList sent = settingsSent(sim.linesSince(mark));
    QVERIFY2(!sent.isEmpty() &&
                 std::all_of(sent.cbegin(), sent.cend(),
                             [](const QString& l) { return l.startsWith(QStringLiteral(":CHAN1:INV ")); }),
             qPrintable(sent.join(QStringLiteral(" | "))));
    QVERIFY(c.txtMsg->toPlainText().contains(QStringLiteral("Cancelled")));
    // Gone with the work, and the window as it was.
    QVERIFY(c.barBusy->isHidden());
    QVERIFY(c.cmdBusyCancel->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(c.lblTest->isHidden());
    QVERIFY(w.channel().state().acquiring());
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

// The instrument sets itself up and answers nothing meanwhile: the wait says
// so, second by second, and cannot be cut short.
void TestBusy::autosetShowsItsWaitWithoutCancel() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    MainControls& c = w.controls();
    c.cmdStart->click();
    QVERIFY(w.channel().Connected());

    Seen seen;
    recordOnceShown(w, seen, false);
    c.cmdAutoset->click();
    QVERIFY(seen.shown);
    QVERIFY(seen.busyCursor);
    QVERIFY(!seen.cancelOffered);
    QCOMPARE(seen.steps, 11);
    QVERIFY(seen.step >= 1);
    QVERIFY2(seen.waiting.contains(QStringLiteral("Autoset")), qPrintable(seen.waiting));
    QVERIFY(c.barBusy->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(w.channel().state().acquiring());
}

QTEST_MAIN(TestBusy)
#include "test_busy.moc"
