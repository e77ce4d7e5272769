// The main window as assistive tools read it, through the accessibility
// interfaces the toolkit hands them: the knobs, slides, graph, Lock switch,
// lamp and message box say what they are and what they show, in the
// language in use, and a value set or an action done through them acts as
// the user's own turn, move or click.

#include "acquisition/live_controls.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/slide.h"
#include "platform/text_box.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

QAccessibleInterface* faceOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// A knob or slide is reached through the part that takes the keyboard focus.
QAccessibleInterface* focusFaceOf(QWidget* control) {
    return faceOf(control->focusProxy() ? control->focusProxy() : control);
}

QString said(QAccessibleInterface* face, QAccessible::Text what) {
    return face ? face->text(what) : QStringLiteral("<no interface>");
}

// The simulator's lines since `mark` but the live waveform requests.
QStringList commandsSince(const Sim& sim, qsizetype mark) {
    QStringList commands;
    for (const QString& line : sim.linesSince(mark))
        if (!line.startsWith(QStringLiteral(":ACQ"))) commands << line;
    return commands;
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void controlsSayWhatTheyAreAndShow();
    void knobAndSlideTakeAValueAsTheUsersOwn();
    void lockSwitchTogglesAsAClick();
    void namesFollowTheLanguage();
};

void TestAccessibility::controlsSayWhatTheyAreAndShow() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    MainControls& c = w.controls();

    QAccessibleInterface* knob = focusFaceOf(c.knobChan1);
    QVERIFY(knob && knob->valueInterface());
    QCOMPARE(knob->role(), QAccessible::Dial);
    QCOMPARE(said(knob, QAccessible::Name), QStringLiteral("CH1 Volts/Div"));
    QCOMPARE(said(focusFaceOf(c.knobTime), QAccessible::Name), QStringLiteral("Horizontal SEC/Div"));
    QCOMPARE(said(knob, QAccessible::Value), c.lblChan1->text());

    QAccessibleInterface* slide = focusFaceOf(c.slideTrig);
    QVERIFY(slide && slide->valueInterface());
    QCOMPARE(said(slide, QAccessible::Name), QStringLiteral("Trigger Level"));
    QCOMPARE(said(slide, QAccessible::Value), QStringLiteral("0.00 V"));

    QAccessibleInterface* graph = faceOf(c.graphDSO);
    QCOMPARE(said(graph, QAccessible::Name), QStringLiteral("Waveforms"));
    QCOMPARE(said(graph, QAccessible::Value), QStringLiteral("Time"));  // nothing drawn yet

    QAccessibleInterface* lamp = faceOf(c.spConnect);
    QCOMPARE(said(lamp, QAccessible::Name), QStringLiteral("Connection"));
    QCOMPARE(said(lamp, QAccessible::Value), QStringLiteral("Standby"));

    QAccessibleInterface* lock = faceOf(c.cmdLock);
    QCOMPARE(said(lock, QAccessible::Name), QStringLiteral("Lock"));
    QVERIFY(lock->state().checkable && !lock->state().checked);

    // Connected: the knob reads the scale read back, the lamp the state, and
    // the message box offers the block's values whole.
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    QCOMPARE(said(lamp, QAccessible::Value), QStringLiteral("Acquiring"));
    QCOMPARE(said(knob, QAccessible::Value), c.lblChan1->text());
    QVERIFY(c.lblChan1->text() != QStringLiteral("Null"));
    QCOMPARE(said(focusFaceOf(c.knobTime), QAccessible::Value), c.lblTime->text());
    QTRY_VERIFY(!c.txtMsg->toPlainText().isEmpty());
    QCOMPARE(said(graph, QAccessible::Value), QStringLiteral("Chan1; Time"));
    QAccessibleInterface* box = faceOf(c.txtMsg);
    QCOMPARE(said(box, QAccessible::Name), QStringLiteral("Messages"));
    QVERIFY(box->state().readOnly && box->state().multiLine);
    QAccessibleTextInterface* text = box->textInterface();
    QVERIFY(text);
    const QString shown = c.txtMsg->toPlainText();
    QCOMPARE(text->characterCount(), int(shown.size()));
    QCOMPARE(text->text(0, text->characterCount()), shown);
    QCOMPARE(said(box, QAccessible::Value), shown);

    c.cbCh2->click();
    QTRY_COMPARE(said(graph, QAccessible::Value), QStringLiteral("Chan1, Chan2; Time"));
}

void TestAccessibility::knobAndSlideTakeAValueAsTheUsersOwn() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    MainControls& c = w.controls();
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    // A position moves a trace that has been drawn.
    QTRY_VERIFY(!w.liveControls().traces().Ch1Block.isEmpty());
    const qsizetype mark = sim.mark();

    QAccessibleValueInterface* knob = focusFaceOf(c.knobChan1)->valueInterface();
    QCOMPARE(knob->maximumValue().toInt(), 10);
    knob->setCurrentValue(7);
    QCOMPARE(c.knobChan1->position(), 7);
    QCOMPARE(c.lblChan1->text(), QStringLiteral("500.0 mV"));
    QCOMPARE(said(focusFaceOf(c.knobChan1), QAccessible::Value), QStringLiteral("500.0 mV"));

    QAccessibleInterface* slideFace = focusFaceOf(c.slideCH1);
    slideFace->valueInterface()->setCurrentValue(1.5);
    QCOMPARE(c.slideCH1->value(), 1.5);
    QCOMPARE(said(slideFace, QAccessible::Value), QStringLiteral("1.50 Div"));
    QCOMPARE(w.liveControls().positions().Ch1Position, 1.5);

    w.channel().SendDSOCmd(QStringLiteral("*IDN?"));
    QTRY_COMPARE(commandsSince(sim, mark).value(2), QStringLiteral("*IDN?"));
    const QStringList sent = commandsSince(sim, mark);
    QCOMPARE(sent.value(0), QStringLiteral(":CHAN1:SCAL 5E-1"));
    // 1.5 divisions of 500 mV, sent as the slide's own move sends it.
    QVERIFY2(sent.value(1).startsWith(QStringLiteral(":CHAN1:OFFS 7.5")), qPrintable(sent.value(1)));
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

void TestAccessibility::lockSwitchTogglesAsAClick() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    LockSwitch& lock = *w.controls().cmdLock;
    QSignalSpy toggled(&lock, &LockSwitch::toggled);
    QAccessibleInterface* face = faceOf(&lock);
    QAccessibleActionInterface* actions = face->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(lock.isOn());
    QVERIFY(face->state().checked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!lock.isOn());
    QCOMPARE(toggled.size(), 2);
}

// The names come from the captions and keys of the language in use.
void TestAccessibility::namesFollowTheLanguage() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    w.menu().mnbLA[3]->trigger();
    MainControls& c = w.controls();
    QCOMPARE(said(focusFaceOf(c.knobChan1), QAccessible::Name),
             c.lblKnob[0]->text() + QLatin1Char(' ') + c.lblVoltsDiv[0]->text());
    QCOMPARE(said(faceOf(c.graphDSO), QAccessible::Name), QString::fromUtf8("Осциллограммы"));
    QCOMPARE(said(faceOf(c.spConnect), QAccessible::Name), QString::fromUtf8("Связь"));
    QCOMPARE(said(faceOf(c.txtMsg), QAccessible::Name), QString::fromUtf8("Сообщения"));
    QCOMPARE(said(focusFaceOf(c.slideTrig), QAccessible::Name), QString::fromUtf8("Уровень синхронизации"));
    QCOMPARE(said(faceOf(c.graphDSO), QAccessible::Value), QString::fromUtf8("Время"));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
