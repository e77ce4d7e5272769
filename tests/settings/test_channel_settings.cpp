// The channel settings dialog in the real main window against the simulator:
// the opening queries, OK's verified sends and their message lines, Cancel,
// the volts/div read back afterwards, replies that are no option, a line
// that breaks while the dialog is open, and closing the program meanwhile.

#include "acquisition/live_controls.h"
#include "acquisition/scale_controls.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/text_box.h"
#include "settings/channel_settings.h"
#include "settings/command_headers.h"
#include "settings/frm_channel.h"
#include "settings/settings_fields.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// The 1000 ms waits of a verified send pass in 50 ms.
constexpr double kTimeScale = 20.0;

const CommandHeaders<5>& headersOf(int channel) {
    return channel == 2 ? Ch2Cmd : Ch1Cmd;
}

// What the dialog shows: the three check boxes, then the coupling and probe indices.
struct Shown {
    bool ran = false;
    QList<int> values;
    QString title;
    bool waitingHidden = false;
    bool acquiring = false;
};

Shown shownBy(FrmDSO& w) {
    FrmChannel& f = *w.windows().window<FrmChannel>(WindowId::Channel);
    Shown s;
    s.ran = true;
    for (QCheckBox* box : f.cbCh) s.values << (box->isChecked() ? 1 : 0);
    s.values << FrmChannel::selectedIndex(f.obCoupling) << FrmChannel::selectedIndex(f.obProbe);
    s.title = f.windowTitle();
    s.waitingHidden = w.controls().lblTest->isHidden();
    s.acquiring = w.channel().state().acquiring();
    return s;
}

// The texts the "Waiting" label is drawn with, and the reply time-out then.
class WaitingWatch : public QObject {
public:
    struct Seen {
        QString text;
        int timeout;
    };
    explicit WaitingWatch(FrmDSO& w) : w_(w) { w.controls().lblTest->installEventFilter(this); }
    const QList<Seen>& seen() const { return seen_; }
    QStringList texts() const {
        QStringList out;
        for (const Seen& s : seen_)
            if (out.isEmpty() || out.last() != s.text) out << s.text;
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            seen_.append({static_cast<QLabel*>(watched)->text(), w_.channel().replyTimeout()});
        return false;
    }

private:
    FrmDSO& w_;
    QList<Seen> seen_;
};

// The real main window on a simulator of its own, connected and acquiring
// when asked (live blocks cost time, so only where acquisition matters).
struct Bench {
    ProgramFolder folder;
    QTemporaryDir linkDir;
    Sim sim;
    std::unique_ptr<FrmDSO> w;
    bool ready = false;

    explicit Bench(const QStringList& simArgs = {}, bool connect = true)
        : sim(simArgs, linkDir.filePath(QStringLiteral("com2"))) {
        if (!sim.ok()) return;
        // The simulator's link rather than its terminal: a terminal freed when
        // a simulator stops may be taken by another test's simulator.
        qputenv("VQ410_COM2", linkDir.filePath(QStringLiteral("com2")).toLocal8Bit());
        w = std::make_unique<FrmDSO>();
        // A slow line's long time-outs, with a simulator that answers at once:
        // no reply comes late on a loaded machine.
        SerialSettings line = serialSettings(w->settings());
        line.baudRate = QStringLiteral("2400");
        setSerialSettings(w->settings(), line);
        w->channel().applyLineSettings(line.baudRate, line.port);
        w->channel().setReplyTimeout(CmdTimeout(w->channel().timing()));
        w->resize(w->sizeHint());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the main window was not exposed");
        if (connect) w->controls().cmdStart->click();
        ready = !connect || w->channel().Connected();
    }

    // Opens the dialog with the button (or the menu entry) of channel n; once
    // it is filled, `act` looks at it and presses OK or Cancel. Returns what it showed.
    Shown open(int channel, const std::function<void(FrmChannel&)>& act, bool byMenu = false) {
        Shown shown;
        FrmChannel& dialog = *w->windows().window<FrmChannel>(WindowId::Channel);
        test::onceReady(dialog, *dialog.cmdOK, [&] {
            shown = shownBy(*w);
            act(dialog);
        });
        if (byMenu)
            (channel == 2 ? w->menu().mnbCh2 : w->menu().mnbCh1)->trigger();
        else
            (channel == 2 ? w->controls().cmdCh2 : w->controls().cmdCh1)->click();
        return shown;
    }

    // Sets the instrument's value behind the program's back.
    void instrumentHas(const QString& header, const QString& value) {
        w->channel().SendDSOCmd(header + QLatin1Char(' ') + value);
    }
    // A mark after a sentinel query: the lines that follow it were sent after now.
    qsizetype mark() {
        const qsizetype before = sim.mark();
        w->channel().SendDSOCmd(QStringLiteral("*IDN?"));
        sim.waitForLine(QStringLiteral("*IDN?"), before);
        return sim.mark();
    }
    // The commands since the mark, waveform requests left out, up to a
    // sentinel query sent now: nothing else went out before it.
    QStringList commandsSince(qsizetype mark) {
        w->channel().SendDSOCmd(QStringLiteral("*IDN?"));
        QStringList commands;
        test::waitUntil(
            [&] {
                commands.clear();
                for (const QString& line : sim.linesSince(mark))
                    if (!line.startsWith(QStringLiteral(":ACQ"))) commands << line;
                return commands.contains(QStringLiteral("*IDN?"));
            },
            5000);
        commands.removeAll(QStringLiteral("*IDN?"));
        return commands;
    }
    QString cell(int row, int channel) const { return w->settings().cell(row, headersOf(channel).column); }
    int logEntries() const { return int(w->errorLog().text().count(QStringLiteral("\r\n"))); }
};

QStringList queriesOf(int channel) {
    QStringList out;
    for (std::size_t i = 0; i < 5; ++i) out << headersOf(channel)[i] + QLatin1Char('?');
    return out;
}

#define VQ_REQUIRE_BENCH(b)  \
    VQ_REQUIRE_SIM((b).sim); \
    QVERIFY2((b).ready, "Connect found no instrument")

void cancel(FrmChannel& f) {
    f.cmdCancel->click();
}

}  // namespace

class TestChannelSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void cleanupTestCase() { clock::setTimeScale(1.0); }
    void replyIndexReadsNumbers_data();
    void replyIndexReadsNumbers();
    void openingQueriesFillTheDialogAndCancelSendsNothing_data();
    void openingQueriesFillTheDialogAndCancelSendsNothing();
    void okSendsFourSettingsWithReadBack_data();
    void okSendsFourSettingsWithReadBack();
    void replyOffTheOptionsIsLoggedAndShowsTheTable_data();
    void replyOffTheOptionsIsLoggedAndShowsTheTable();
    void replyThatIsNoNumberLeavesTheControlsAsLeft();
    void scaleReplyThatIsNoLabelLeavesTheKnob();
    void silentInstrumentKeepsTheScaleLabel();
    void lineBrokenWhileOpenLeavesTheWindowWholeAndStopped();
    void closingTheProgramWhileOpenCancelsFirst();
    void picturesInEnglishAndRussian_data();
    void picturesInEnglishAndRussian();
};

void TestChannelSettings::replyIndexReadsNumbers_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    const int notNumeric = int(ReplyIndex::Kind::NotNumeric);
    const int inRange = int(ReplyIndex::Kind::InRange);
    const int outOfRange = int(ReplyIndex::Kind::OutOfRange);
    QTest::newRow("whole") << "2" << 3 << inRange << 2;
    QTest::newRow("blanks around") << " 1 " << 3 << inRange << 1;
    QTest::newRow("scientific") << "1E0" << 2 << inRange << 1;
    QTest::newRow("half to even down") << "2.5" << 3 << inRange << 2;
    QTest::newRow("half to even up") << "0.5" << 2 << inRange << 0;
    QTest::newRow("minus a half") << "-0.5" << 3 << inRange << 0;
    QTest::newRow("one past") << "3" << 3 << outOfRange << -1;
    QTest::newRow("check box 2") << "2" << 2 << outOfRange << -1;
    QTest::newRow("negative") << "-1" << 3 << outOfRange << -1;
    QTest::newRow("huge") << "1E300" << 3 << outOfRange << -1;
    QTest::newRow("empty") << "" << 3 << notNumeric << -1;
    QTest::newRow("label") << "1.000 V" << 3 << notNumeric << -1;
    QTest::newRow("Null") << "Null" << 3 << notNumeric << -1;
    QTest::newRow("infinite") << "inf" << 3 << notNumeric << -1;
    QTest::newRow("not a number") << "nan" << 3 << notNumeric << -1;
}

void TestChannelSettings::replyIndexReadsNumbers() {
    QFETCH(QString, reply);
    QFETCH(int, options);
    QFETCH(int, kind);
    QFETCH(int, index);
    const ReplyIndex got = replyIndex(reply, options);
    QCOMPARE(int(got.kind), kind);
    QCOMPARE(got.index, index);
}

void TestChannelSettings::openingQueriesFillTheDialogAndCancelSendsNothing_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("channel 1, button") << 1 << false;
    QTest::newRow("channel 2, menu entry") << 2 << true;
}

// Cancel still restarts live display, reads the volts/div back and moves the
// knob, whose own handling sends the scale.
void TestChannelSettings::openingQueriesFillTheDialogAndCancelSendsNothing() {
    QFETCH(int, channel);
    QFETCH(bool, byMenu);
    Bench b;
    VQ_REQUIRE_BENCH(b);
    const CommandHeaders<5>& h = headersOf(channel);
    b.instrumentHas(h[1], QStringLiteral("1"));
    b.instrumentHas(h[3], QStringLiteral("2"));
    b.instrumentHas(h[4], QStringLiteral("1"));
    b.instrumentHas(QStringLiteral(":CHAN%1:SCAL").arg(channel), QStringLiteral("5E-1"));
    Knob& knob = channel == 2 ? *b.w->controls().knobChan2 : *b.w->controls().knobChan1;
    QLabel& label = channel == 2 ? *b.w->controls().lblChan2 : *b.w->controls().lblChan1;
    QCOMPARE(knob.position(), 8);
    const QStringList tableBefore = [&] {
        QStringList cells;
        for (int r = 2; r <= 6; ++r) cells << b.cell(r, channel);
        return cells;
    }();
    WaitingWatch waiting(*b.w);
    const qsizetype mark = b.mark();

    const Shown shown = b.open(channel, cancel, byMenu);
    QVERIFY(shown.ran);
    QCOMPARE(shown.values, (QList<int>{1, 1, 0, 2, 1}));
    QCOMPARE(shown.title, QStringLiteral("Channel %1").arg(channel));
    QVERIFY(shown.waitingHidden);
    QVERIFY(shown.acquiring);  // the dialog does not pause acquisition
    QVERIFY(!waiting.texts().isEmpty());
    QCOMPARE(waiting.texts().first(), QStringLiteral("Waiting"));

    const QStringList after{QStringLiteral(":CHAN%1:SCAL?").arg(channel),
                            QStringLiteral(":CHAN%1:SCAL 5E-1").arg(channel)};
    QCOMPARE(b.commandsSince(mark), queriesOf(channel) + after);
    QCOMPARE(label.text(), QStringLiteral("500.0 mV"));
    QCOMPARE(knob.position(), 7);
    for (int r = 2; r <= 6; ++r) QCOMPARE(b.cell(r, channel), tableBefore[r - 2]);
    QCOMPARE(b.w->windows().window<FrmChannel>(WindowId::Channel)->resultMark, QStringLiteral("0"));
    QVERIFY(b.w->channel().state().acquiring());
    QCOMPARE(b.w->controls().spConnect->fillColor(), QColor(0, 255, 0));
    QCOMPARE(b.w->controls().lblConnect->text(), b.w->message(Message::Acquiring));
    QCOMPARE(b.w->controls().cmdStart->text(), b.w->message(Message::Disconnect));
    QVERIFY(b.w->controls().lblTest->isHidden());
    QCOMPARE(b.logEntries(), 0);
}

void TestChannelSettings::okSendsFourSettingsWithReadBack_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("noEcho");
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("logLines");
    // A read-back that echoes ends a setting after one attempt; one that never does costs three.
    QTest::newRow("channel 1, changed, echoed") << 1 << false << true << 4;
    QTest::newRow("channel 2, unchanged, echoed") << 2 << false << false << 4;
    QTest::newRow("channel 1, never echoed: a line per attempt") << 1 << true << true << 12;
    QTest::newRow("channel 2, never echoed: a line per setting") << 2 << true << false << 4;
}

void TestChannelSettings::okSendsFourSettingsWithReadBack() {
    QFETCH(int, channel);
    QFETCH(bool, noEcho);
    QFETCH(bool, change);
    QFETCH(int, logLines);
    // Not acquiring: a block drawn meanwhile would replace the message box's lines.
    Bench b(noEcho ? QStringList{QStringLiteral("--fault"), QStringLiteral("no-echo")} : QStringList(),
            false);
    VQ_REQUIRE_BENCH(b);
    const CommandHeaders<5>& h = headersOf(channel);
    // The display value is written to the table but never sent here.
    b.w->settings().setCell(2, h.column, QStringLiteral("0"));
    WaitingWatch waiting(*b.w);
    const qsizetype mark = b.mark();
    const quint32 before = clock::tickCount();

    const Shown shown = b.open(channel, [change](FrmChannel& f) {
        if (change) {
            f.cbCh[0]->setChecked(true);
            f.cbCh[1]->setChecked(true);
            f.obCoupling[2]->setChecked(true);
            f.obProbe[1]->setChecked(true);
        }
        f.cmdOK->click();
    });
    const QString messageBox = b.w->controls().txtMsg->toPlainText();
    QVERIFY(shown.ran);
    const QList<int> values = change ? QList<int>{1, 1, shown.values[2], 2, 1} : shown.values;
    for (int k = 0; k < 5; ++k) QCOMPARE(b.cell(k + 2, channel), QString::number(values[k]));

    const int attempts = noEcho ? 3 : 1;
    QStringList expected = queriesOf(channel);
    QStringList sentLines;
    for (std::size_t i = 1; i < 5; ++i) {
        const QString command = h[i] + QLatin1Char(' ') + QString::number(values[int(i)]);
        for (int a = 0; a < attempts; ++a) expected << command << h[i] + QLatin1Char('?');
        const int lines = channel == 1 ? attempts : 1;
        for (int a = 0; a < lines; ++a) sentLines << command + QStringLiteral("\r\n");
    }
    // Not connected before, the knob turns to the scale read back and sends it.
    expected << QStringLiteral(":CHAN%1:SCAL?").arg(channel) << QStringLiteral(":CHAN%1:SCAL 1").arg(channel);
    QCOMPARE(b.commandsSince(mark), expected);
    QCOMPARE(sentLines.size(), logLines);
    QCOMPARE(messageBox, sentLines.join(QString()));
    QVERIFY(clock::tickCount() - before >= quint32(4 * attempts * 1000));

    // Each send said which setting and attempt it was, with the doubled short time-out.
    const int burstTimeout = 2 * ShortTimeout(b.w->channel().timing());
    for (std::size_t i = 1; i < 5; ++i) {
        const QString command = h[i] + QLatin1Char(' ') + QString::number(values[int(i)]);
        for (int a = 1; a <= attempts; ++a) {
            const QString text = QStringLiteral("Waiting: %1 (attempt %2 of 3)").arg(command).arg(a);
            const auto it = std::find_if(waiting.seen().begin(), waiting.seen().end(),
                                         [&](const WaitingWatch::Seen& s) { return s.text == text; });
            QVERIFY2(it != waiting.seen().end(), qPrintable(text));
            QCOMPARE(it->timeout, burstTimeout);
        }
    }
    QCOMPARE(b.w->channel().replyTimeout(), CmdTimeout(b.w->channel().timing()));
    QVERIFY(b.w->controls().lblTest->isHidden());
    QCOMPARE(b.w->controls().lblTest->text(), QStringLiteral("Waiting"));
    // Not connected before: the dialog's end starts nothing.
    QVERIFY(!b.w->channel().state().acquiring());
    QCOMPARE(b.logEntries(), 0);
}

void TestChannelSettings::replyOffTheOptionsIsLoggedAndShowsTheTable_data() {
    QTest::addColumn<int>("index");  // of the header
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("coupling 7") << 3 << "7"
                                << "0" << 0;
    QTest::newRow("probe -1") << 4 << "-1"
                              << "2" << 2;
    QTest::newRow("invert 2") << 1 << "2"
                              << "1" << 1;
    QTest::newRow("probe 1E300") << 4 << "1E300"
                                 << "1" << 1;
}

// The opening goes on, the dialog is whole and shows the table's value; the
// logged failure stops acquisition, which the end of the dialog leaves so.
void TestChannelSettings::replyOffTheOptionsIsLoggedAndShowsTheTable() {
    QFETCH(int, index);
    QFETCH(QString, reply);
    QFETCH(QString, stored);
    QFETCH(int, shown);
    Bench b;
    VQ_REQUIRE_BENCH(b);
    const CommandHeaders<5>& h = Ch1Cmd;
    b.instrumentHas(h[std::size_t(index)], reply);
    b.w->settings().setCell(h.rowOf(std::size_t(index)), h.column, stored);
    const qsizetype mark = b.mark();

    const Shown s = b.open(1, cancel);
    QVERIFY(s.ran);
    QCOMPARE(s.values[index], shown);
    QCOMPARE(b.commandsSince(mark), queriesOf(1) + QStringList{QStringLiteral(":CHAN1:SCAL?")});
    const QString log = b.w->errorLog().text();
    QCOMPARE(b.logEntries(), 1);
    QVERIFY2(
        log.contains(QStringLiteral("cmdCh1_Click : %1? answered \"%2\", which is no option 0 to %3; "
                                    "the table's \"%4\" is shown")
                         .arg(h[std::size_t(index)], reply, QString::number(index == 1 ? 1 : 2), stored)),
        qPrintable(log));
    QVERIFY(b.w->controls().lblTest->isHidden());
    QCOMPARE(b.w->channel().replyTimeout(), CmdTimeout(b.w->channel().timing()));
    QVERIFY(!b.w->channel().state().acquiring());
    QCOMPARE(b.w->controls().spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(b.w->controls().lblConnect->text(), b.w->message(Message::Stopped));
}

// No numeric answer: each control stays as the previous opening left it.
void TestChannelSettings::replyThatIsNoNumberLeavesTheControlsAsLeft() {
    Bench b({}, false);
    VQ_REQUIRE_BENCH(b);
    const Shown first = b.open(1, [](FrmChannel& f) {
        f.cbCh[2]->setChecked(true);
        f.obCoupling[0]->setChecked(true);
        f.obProbe[2]->setChecked(true);
        f.cmdCancel->click();
    });
    QCOMPARE(first.values, (QList<int>{1, 0, 0, 1, 0}));
    for (std::size_t i = 0; i < 5; ++i) b.instrumentHas(Ch1Cmd[i], QStringLiteral("x%1").arg(i));
    const Shown second = b.open(1, cancel);
    QCOMPARE(second.values, (QList<int>{1, 0, 1, 0, 2}));
    QCOMPARE(b.logEntries(), 0);
    QVERIFY(!b.w->channel().state().acquiring());
}

// A volts/div reply that is none of the labels still becomes the label; the knob stays.
void TestChannelSettings::scaleReplyThatIsNoLabelLeavesTheKnob() {
    Bench b({QStringLiteral("--ch2-null")}, false);
    VQ_REQUIRE_BENCH(b);
    b.w->controls().knobChan2->setPosition(3);
    QCOMPARE(b.w->controls().lblChan2->text(), QStringLiteral("20.00 mV"));
    const qsizetype mark = b.mark();
    QVERIFY(b.open(2, cancel).ran);
    QCOMPARE(b.commandsSince(mark), queriesOf(2) + QStringList{QStringLiteral(":CHAN2:SCAL?")});
    QCOMPARE(b.w->controls().lblChan2->text(), QStringLiteral("Null"));
    QCOMPARE(b.w->controls().knobChan2->position(), 3);
}

// No answer at all: the controls stay, one entry says why, and the scale
// label keeps what it showed rather than going blank. After the first
// query only markers go out: a late reply could be taken for any other.
void TestChannelSettings::silentInstrumentKeepsTheScaleLabel() {
    Bench b({QStringLiteral("--fault"), QStringLiteral("silent")}, false);
    VQ_REQUIRE_BENCH(b);
    b.w->channel().setReplyTimeout(200);  // six unanswered queries in a short test
    const qsizetype mark = b.sim.mark();
    const Shown s = b.open(1, cancel);
    QVERIFY(s.ran);
    QCOMPARE(s.values, (QList<int>{0, 0, 0, -1, -1}));
    QVERIFY(b.sim.waitForLines(mark + 3));
    const QStringList sent = b.sim.linesSince(mark);
    QCOMPARE(sent.first(), queriesOf(1).first());
    QCOMPARE(QStringList(sent.mid(1)).filter(QStringLiteral("?")), QStringList(sent.size() - 1, "*IDN?"));
    QCOMPARE(b.w->controls().lblChan1->text(), QStringLiteral("Null"));
    QCOMPARE(b.logEntries(), 1);
    QVERIFY(b.w->errorLog().text().contains(QStringLiteral("(6 replies did not come)")));
    QVERIFY(b.w->controls().lblTest->isHidden());
}

// The instrument goes away while the dialog is open: OK writes the table,
// nothing waits on the dead line, the window is left whole and stopped.
void TestChannelSettings::lineBrokenWhileOpenLeavesTheWindowWholeAndStopped() {
    Bench b;
    VQ_REQUIRE_BENCH(b);
    WaitingWatch waiting(*b.w);
    const Shown s = b.open(1, [&](FrmChannel& f) {
        b.sim.stop();
        test::waitUntil([&] { return b.w->channel().state().lineDown; }, 5000);
        f.cbCh[1]->setChecked(true);
        f.cmdOK->click();
    });
    QVERIFY(s.ran);
    QVERIFY2(b.w->channel().state().lineDown, qPrintable(b.w->errorLog().text()));
    for (const QString& text : waiting.texts())
        QVERIFY2(!text.contains(QStringLiteral("attempt")), qPrintable(text));
    QCOMPARE(b.cell(3, 1), QStringLiteral("1"));
    QCOMPARE(b.logEntries(), 1);
    QVERIFY(b.w->controls().lblTest->isHidden());
    QVERIFY(b.w->controls().txtMsg->toPlainText().isEmpty());
    QCOMPARE(b.w->channel().replyTimeout(), CmdTimeout(b.w->channel().timing()));
    QVERIFY(!b.w->windows().window(WindowId::Msg)->isVisible());
    QVERIFY(!b.w->channel().state().acquiring());
    QCOMPARE(b.w->controls().spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(b.w->controls().lblConnect->text(), b.w->message(Message::Stopped));
    QCOMPARE(b.w->controls().lblChan1->text(), QStringLiteral("1.000 V"));
}

// A termination signal while the dialog is open: the dialog ends as Cancel
// does, the handler ends, then the window closes, hands the panel back and saves.
void TestChannelSettings::closingTheProgramWhileOpenCancelsFirst() {
    Bench b({}, false);
    VQ_REQUIRE_BENCH(b);
    const qsizetype mark = b.mark();
    // The dialogs are unloaded at shut-down; never while a handler still uses them.
    bool destroyed = false;
    bool destroyedInsideTheHandler = false;
    QObject::connect(b.w->windows().window<FrmChannel>(WindowId::Channel), &QObject::destroyed, [&] {
        destroyed = true;
        destroyedInsideTheHandler = b.w->channel().sequenceRunning();
    });
    const Shown s = b.open(2, [&](FrmChannel&) { b.w->closeUnattended(); });
    QVERIFY(s.ran);
    QTRY_VERIFY_WITH_TIMEOUT(b.w->isShutDown(), 10000);
    QVERIFY(destroyed);
    QVERIFY(!destroyedInsideTheHandler);
    QVERIFY(b.w->setupSaved());
    QVERIFY(!b.w->channel().state().acquiring());
    QTRY_COMPARE_WITH_TIMEOUT(b.sim.lines().value(b.sim.lines().size() - 1), QStringLiteral(":SYST:UNL"),
                              5000);
    QStringList settingsSent;
    for (const QString& line : b.sim.linesSince(mark))
        if (line.startsWith(QStringLiteral(":CHAN2:")) && !line.endsWith(QLatin1Char('?')))
            settingsSent << line;
    QCOMPARE(settingsSent, QStringList());
    QCOMPARE(b.logEntries(), 0);
}

void TestChannelSettings::picturesInEnglishAndRussian_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << 1 << "frm_channel_en.png"
                             << "Channel 1";
    QTest::newRow("Russian") << 4 << "frm_channel_ru.png"
                             << "Канал 1";
}

void TestChannelSettings::picturesInEnglishAndRussian() {
    QFETCH(int, language);
    QFETCH(QString, file);
    QFETCH(QString, title);
    Bench b({}, false);
    VQ_REQUIRE_BENCH(b);
    b.w->menu().mnbLA[language - 1]->trigger();
    QImage picture;
    QStringList clipped;
    const Shown s = b.open(1, [&](FrmChannel& f) {
        picture = f.grab().toImage();
        for (QAbstractButton* button : f.findChildren<QAbstractButton*>())
            if (button->width() < button->sizeHint().width()) clipped << button->objectName();
        f.cmdCancel->click();
    });
    QVERIFY(s.ran);
    QCOMPARE(s.title, title);
    QVERIFY(clipped.isEmpty());
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(picture.save(out + QLatin1Char('/') + file));
}

QTEST_MAIN(TestChannelSettings)
#include "test_channel_settings.moc"
