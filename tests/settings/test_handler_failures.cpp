// Failures inside the acquisition, display, autoset and measurement handlers
// leave the main window whole: "Waiting" and the message window hidden, the
// reply time-out back to CmdTimeout, acquisition shown stopped, the failure
// logged.

#include "dialog_rig.h"
#include "link/timing.h"
#include "measure/frm_vmeasure.h"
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
using vq::test::ProgramFolder;

namespace {

enum class Handler { Acquisition, Display, Autoset, Measure };

// Runs the handler; `meanwhile` runs once its dialog (or autoset's message
// window) is shown, and a dialog is then left with OK.
void run(FrmDSO& w, Handler handler, const std::function<void()>& meanwhile) {
    MainControls& p = w.controls();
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
            auto& dialog = *w.windows().window<FrmAcq>(WindowId::Acq);
            whileShown(dialog, dialog.cmdOK);
            p.cmdAcq->click();
            break;
        }
        case Handler::Display: {
            auto& dialog = *w.windows().window<FrmDisplay>(WindowId::Display);
            whileShown(dialog, dialog.cmdOK);
            p.cmdDisplay->click();
            break;
        }
        case Handler::Autoset:
            whileShown(*w.windows().window<FrmMsg>(WindowId::Msg), nullptr);
            p.cmdAutoset->click();
            break;
        case Handler::Measure: {
            auto& dialog = *w.windows().window<FrmVMeasure>(WindowId::VMeasure);
            whileShown(dialog, dialog.cmdOK);
            p.cmdVMeasure->click();
            break;
        }
    }
}

// The error log's messages, without date and source.
QStringList loggedMessages(FrmDSO& w) {
    QStringList out;
    for (const QString& entry : w.errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << entry.section(QStringLiteral(" - "), 1);
    return out;
}

void verifyWindowWhole(FrmDSO& w) {
    QVERIFY(w.controls().lblTest->isHidden());
    QVERIFY(w.windows().window(WindowId::Msg)->isHidden());
    QVERIFY(!w.channel().state().acquiring());
}

}  // namespace

Q_DECLARE_METATYPE(Handler)

class TestHandlerFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(50.0); }
    void lineBreaksWhileTheHandlerRuns_data() { handlers(true); }
    void lineBreaksWhileTheHandlerRuns();
    void failureEndsTheHandler_data() {
        handlers(false);
        QTest::newRow("measure") << Handler::Measure << "cmdVMeasure_Click";
    }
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
    run(rig.window(), handler, [&] {
        rig.sim().stop();
        QTRY_VERIFY_WITH_TIMEOUT(rig.window().channel().state().lineDown, 10000);
    });
    verifyWindowWhole(rig.window());
    QCOMPARE(rig.window().channel().replyTimeout(), CmdTimeout(rig.window().channel().timing()));
    QCOMPARE(p.spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(p.lblConnect->text(), rig.window().message(Message::Stopped));
    // The break is logged once, nothing else.
    QCOMPARE(loggedMessages(rig.window()).size(), 1);
}

// A stored baud rate that is no number never reaches the line, so the
// handler's OK has no baud rate to time the replies by: that failure ends it,
// logged with the handler's name, and leaves the window whole and stopped.
void TestHandlerFailures::failureEndsTheHandler() {
    QFETCH(Handler, handler);
    QFETCH(QString, name);
    ProgramFolder folder;
    QByteArray setup = folder.read(QStringLiteral("default.dso"));
    QVERIFY(setup.startsWith("RRS232,5,19200,"));
    setup.replace(0, 15, "RRS232,5,fast,");
    QFile file(folder.file(QStringLiteral("default.dso")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(setup);
    file.close();
    // The line keeps its first port, COM1, which must be no device of the machine's.
    qputenv("VQ410_COM1", folder.file(QStringLiteral("no-port")).toLocal8Bit());
    FrmDSO w;
    w.show();
    QCOMPARE(loggedMessages(w), QStringList{R"(RS232 : Type mismatch: baud rate "fast")"});
    const QColor lamp = w.controls().spConnect->fillColor();
    run(w, handler, [] {});
    verifyWindowWhole(w);
    QCOMPARE(w.controls().spConnect->fillColor(), lamp);
    // The display dialog's queries on opening fail on the port as well.
    const QStringList logged = loggedMessages(w);
    QVERIFY2(logged.contains(name + QStringLiteral(" : Baud rate is not set")),
             qPrintable(logged.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TestHandlerFailures)
#include "test_handler_failures.moc"
