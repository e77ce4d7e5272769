// Autoset through the real main window against the simulator: the wait
// message while the instrument sets itself up, then its new scales read back
// into the window; an instrument that does not answer; the window closed
// during the wait.

#include "dialog_rig.h"
#include "link/scale_tables.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/knob.h"
#include "settings/autoset.h"
#include "settings/frm_acq.h"
#include "shell/frm_msg.h"
#include "test_windows.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vq;
using vq::test::DialogRig;

namespace {

// The instrument's own set-up time stays below the program's wait, scaled down.
const QStringList kQuickAutoset{QStringLiteral("--autoset-ms"), QStringLiteral("50")};

QStringList queriesOf(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines)
        if (line.endsWith(QLatin1Char('?'))) out << line;
    return out;
}

}  // namespace

class TestAutoset : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(50.0); }
    void waitMessageThenTheNewScales();
    void instrumentThatDoesNotAnswerIsShownSo();
    void windowClosedDuringTheWait();
};

void TestAutoset::waitMessageThenTheNewScales() {
    DialogRig rig(kQuickAutoset);
    VQ_REQUIRE_RIG(rig);
    MainControls& p = rig.controls();
    auto& frmMsg = rig.dialog<FrmMsg>(WindowId::Msg);
    auto& frmAcq = rig.dialog<FrmAcq>(WindowId::Acq);
    const qsizetype mark = rig.sim().mark();
    bool noticeShown = false;
    vq::test::onceShown(frmMsg, [&] {
        noticeShown = true;
        QCOMPARE(frmMsg.lblMsg->text(), rig.window().message(Message::Standby));
        QVERIFY(!frmMsg.isModal());
        // The window is live meanwhile, the state not read back yet, and
        // another command waits its turn rather than running inside this one.
        QCOMPARE(p.lblChan1->text(), QStringLiteral("Null"));
        p.cmdAcq->click();
        QVERIFY(frmAcq.isHidden());
    });
    const quint32 before = clock::tickCount();
    p.cmdAutoset->click();
    QVERIFY(noticeShown);
    QVERIFY(clock::tickCount() - before >= quint32(kAutosetWaitMs));
    QVERIFY(frmMsg.isHidden());
    QVERIFY(p.lblTest->isHidden());
    QVERIFY(rig.window().channel().state().acquiring());
    QCOMPARE(p.lblConnect->text(), rig.window().message(Message::Acquiring));
    QCOMPARE(rig.window().channel().replyTimeout(), CmdTimeout(rig.window().channel().timing()));

    const QStringList lines = rig.commandsSince(mark);
    QCOMPARE(lines.value(0), QStringLiteral(":AUT"));
    QCOMPARE(queriesOf(lines),
             (QStringList{":CHAN1:SCAL?", ":CHAN2:SCAL?", ":TIM:SCAL?", "CHAN1:OFFS?", "CHAN2:OFFS?"}));
    // The window shows the scales the instrument chose (the simulator starts at 1.000 V and 500.0 us).
    const QString chan1 = rig.ask(QStringLiteral(":CHAN1:SCAL?"));
    QVERIFY(chan1 != QStringLiteral("1.000 V"));
    QCOMPARE(p.lblChan1->text(), chan1);
    QCOMPARE(p.knobChan1->position(), findScaleRow(Scale::Chan1, chan1));
    QCOMPARE(p.lblChan2->text(), rig.ask(QStringLiteral(":CHAN2:SCAL?")));
    QCOMPARE(p.lblTime->text(), rig.ask(QStringLiteral(":TIM:SCAL?")));
    QVERIFY2(rig.window().errorLog().text().isEmpty(), qPrintable(rig.window().errorLog().text()));
}

// As Connect shows it: not responding, and no acquisition started.
void TestAutoset::instrumentThatDoesNotAnswerIsShownSo() {
    DialogRig rig({QStringLiteral("--fault"), QStringLiteral("silent")});
    VQ_REQUIRE_RIG(rig);
    MainControls& p = rig.controls();
    p.cmdAutoset->click();
    QVERIFY(rig.dialog<FrmMsg>(WindowId::Msg).isHidden());
    QVERIFY(!rig.window().channel().state().acquiring());
    QCOMPARE(p.lblConnect->text(), rig.window().message(Message::NotResponding));
    QCOMPARE(rig.window().channel().replyTimeout(), CmdTimeout(rig.window().channel().timing()));
    QCOMPARE(rig.sim().lines().value(0), QStringLiteral(":AUT"));
    // One entry says why.
    QVERIFY2(rig.window().errorLog().text().count(QStringLiteral("\r\n")) == 1 &&
                 rig.window().errorLog().text().contains(QStringLiteral("SendDSOCmd : No reply from ")),
             qPrintable(rig.window().errorLog().text()));
}

// The message window goes with the main window; autoset then ends quietly
// and the front panel is handed back once.
void TestAutoset::windowClosedDuringTheWait() {
    DialogRig rig(kQuickAutoset);
    VQ_REQUIRE_RIG(rig);
    FrmDSO& w = rig.window();
    const qsizetype mark = rig.sim().mark();
    vq::test::onceShown(rig.dialog<FrmMsg>(WindowId::Msg),
                        [&w] { QTimer::singleShot(0, &w, [&w] { w.close(); }); });
    rig.controls().cmdAutoset->click();
    // The close waits for the handler, whose dialog it cancels and whose waits it cuts short.
    QTRY_VERIFY_WITH_TIMEOUT(w.isShutDown(), 5000);
    QVERIFY(!w.windows().window(WindowId::Msg));
    QVERIFY(!w.channel().state().acquiring());
    QTRY_COMPARE_WITH_TIMEOUT(rig.commandsSince(mark), (QStringList{":AUT", ":SYST:UNL"}), 5000);
}

QTEST_MAIN(TestAutoset)
#include "test_autoset.moc"
