// Failures inside the acquisition, display and autoset handlers leave the
// main window whole: "Waiting" and the message window hidden, the reply
// time-out back to CmdTimeout, acquisition shown stopped, the failure logged.

#include "dialog_rig.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/indicator.h"
#include "settings/frm_acq.h"
#include "settings/frm_display.h"
#include "shell/frm_msg.h"
#include "test_windows.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::test::DialogRig;

namespace {

enum class Handler { Acquisition, Display, Autoset };

// Runs the handler; `meanwhile` runs once its dialog (or autoset's message
// window) is shown, and a dialog is then left with OK.
void run(DialogRig& rig, Handler handler, const std::function<void()>& meanwhile) {
    MainControls& p = rig.controls();
    const auto whileShown = [&](QWidget& window, QPushButton* ok) {
        const auto act = [&meanwhile, ok] {
            meanwhile();
            if (ok) ok->click();
        };
        if (ok)
            vq::test::onceReady(window, *ok, act);
        else
            vq::test::onceShown(window, act);
    };
    switch (handler) {
        case Handler::Acquisition: {
            auto& dialog = rig.dialog<FrmAcq>(WindowId::Acq);
            whileShown(dialog, dialog.cmdOK);
            p.cmdAcq->click();
            break;
        }
        case Handler::Display: {
            auto& dialog = rig.dialog<FrmDisplay>(WindowId::Display);
            whileShown(dialog, dialog.cmdOK);
            p.cmdDisplay->click();
            break;
        }
        case Handler::Autoset:
            whileShown(rig.dialog<FrmMsg>(WindowId::Msg), nullptr);
            p.cmdAutoset->click();
            break;
    }
}

// The error log's messages, without date and source.
QStringList loggedMessages(DialogRig& rig) {
    QStringList out;
    for (const QString& entry :
         rig.window().errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << entry.section(QStringLiteral(" - "), 1);
    return out;
}

void verifyWindowWhole(DialogRig& rig) {
    QVERIFY(rig.controls().lblTest->isHidden());
    QVERIFY(rig.dialog<FrmMsg>(WindowId::Msg).isHidden());
    QVERIFY(!rig.window().channel().state().acquiring());
}

}  // namespace

Q_DECLARE_METATYPE(Handler)

class TestHandlerFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(50.0); }
    void lineBreaksWhileTheHandlerRuns_data() { handlers(true); }
    void lineBreaksWhileTheHandlerRuns();
    void failureEndsTheHandler_data() { handlers(false); }
    void failureEndsTheHandler();

private:
    static void handlers(bool withAutoset) {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<QString>("name");
        QTest::newRow("acquisition") << Handler::Acquisition << "cmdAcq_Click";
        QTest::newRow("display") << Handler::Display << "cmdDisplay_Click";
        if (withAutoset) QTest::newRow("autoset") << Handler::Autoset << "cmdAutoset_Click";
    }
};

// The instrument goes while the dialog is open (or autoset waits): the
// handler ends on the dead line without starting acquisition again.
void TestHandlerFailures::lineBreaksWhileTheHandlerRuns() {
    QFETCH(Handler, handler);
    DialogRig rig({QStringLiteral("--autoset-ms"), QStringLiteral("50")});
    VQ_REQUIRE_RIG(rig);
    MainControls& p = rig.controls();
    // The line in use and acquisition running, as after Connect.
    QCOMPARE(rig.ask(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    rig.window().channel().startAcquisition();
    run(rig, handler, [&] {
        rig.sim().stop();
        QTRY_VERIFY_WITH_TIMEOUT(rig.window().channel().state().lineDown, 10000);
    });
    verifyWindowWhole(rig);
    QCOMPARE(rig.window().channel().replyTimeout(), CmdTimeout(rig.window().channel().timing()));
    QCOMPARE(p.spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(p.lblConnect->text(), rig.window().message(Message::Stopped));
    // The break is logged once, nothing else.
    QCOMPARE(loggedMessages(rig).size(), 1);
}

// A failure the handler meets (here: no baud rate to time the replies by)
// ends it, logged with the handler's name; live display is not resumed.
void TestHandlerFailures::failureEndsTheHandler() {
    QFETCH(Handler, handler);
    QFETCH(QString, name);
    DialogRig rig;
    VQ_REQUIRE_RIG(rig);
    MainControls& p = rig.controls();
    // The line in use and acquisition running, as after Connect.
    QCOMPARE(rig.ask(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    rig.window().channel().startAcquisition();
    run(rig, handler, [&] { rig.window().channel().timing().BaudRate = 0; });
    verifyWindowWhole(rig);
    QCOMPARE(p.spConnect->fillColor(), QColor(255, 0, 0));
    const QStringList logged = loggedMessages(rig);
    QVERIFY2(logged.size() == 1, qPrintable(logged.join(QStringLiteral(" | "))));
    QVERIFY2(logged[0].startsWith(name + QStringLiteral(" : ")), qPrintable(logged[0]));
}

QTEST_MAIN(TestHandlerFailures)
#include "test_handler_failures.moc"
