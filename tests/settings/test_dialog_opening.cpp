// The settings dialogs that ask the instrument as they open, clicked in the
// real main window while a waveform block is on the line from the paced
// simulator: each is on the screen before the block has ended, its controls
// marked as waiting (to the eye and to assistive tools) until their replies
// come, then filled with the instrument's values, each under its own
// control; OK (pressed with Enter) sends what the user chose and the table
// holds it. Closed while its queries wait, a dialog asks nothing more, and
// the line stays in step.

#include "dialog_rig.h"
#include "link/commands.h"
#include "platform/clock.h"
#include "platform/slide.h"
#include "settings/command_headers.h"
#include "settings/frm_channel.h"
#include "settings/frm_display.h"
#include "settings/frm_trig.h"
#include "test_windows.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

using namespace vq;
using vq::test::DialogRig;

namespace {

// A block takes a second at this speed, far longer than a dialog needs to show.
const QString kBaud = QStringLiteral("9600");
// The verified sends' 1000 ms waits pass in 50 ms.
constexpr double kTimeScale = 20.0;

enum class Which { Trigger, Channel1, Channel2, Display };

// One dialog as the test drives it: its button, its controls, what it shows.
struct Opened {
    QPushButton* button = nullptr;
    QDialog* dialog = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* waiting = nullptr;
    QList<QWidget*> awaited;             // the controls the opening queries fill
    QStringList queries;                 // the opening queries, in order
    std::function<QStringList()> shown;  // the values the controls show, in the queries' order
    std::function<QStringList()> table;  // the table's cells of the same settings
    std::function<void()> choose;        // the user's change once the values are in
};

QString checked(const QAbstractButton* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

template <std::size_t N>
QStringList queriesOf(const CommandHeaders<N>& headers, std::size_t count = N) {
    QStringList out;
    for (std::size_t k = 0; k < count; ++k) out << commands::query(headers[k]);
    return out;
}

template <std::size_t N>
QStringList cellsOf(const SettingsTable& table, const CommandHeaders<N>& headers, std::size_t count = N) {
    QStringList out;
    for (std::size_t k = 0; k < count; ++k) out << table.cell(headers.rowOf(k), headers.column);
    return out;
}

template <typename Dialog>
void buttonsOf(Opened& o, QPushButton* opener, Dialog& d) {
    o.button = opener;
    o.dialog = &d;
    o.ok = d.cmdOK;
    o.cancel = d.cmdCancel;
    o.waiting = d.lblWaiting;
}

Opened opened(DialogRig& rig, Which which) {
    MainControls& c = rig.controls();
    const SettingsTable& table = rig.table();
    Opened o;
    if (which == Which::Trigger) {
        FrmTrig& d = *rig.window().windows().window<FrmTrig>(WindowId::Trig);
        buttonsOf(o, c.cmdTrig, d);
        for (QComboBox* list : d.cbTrig) o.awaited << list;
        o.queries = queriesOf(TrigCmd);
        o.shown = [&d] {
            QStringList out;
            for (QComboBox* list : d.cbTrig) out << QString::number(list->currentIndex());
            return out;
        };
        o.table = [&table] { return cellsOf(table, TrigCmd); };
        // Slope "+" as a user picks it.
        o.choose = [&d] {
            d.cbTrig[2]->setCurrentIndex(0);
            emit d.cbTrig[2]->activated(0);
        };
    } else if (which == Which::Display) {
        auto& d = rig.dialog<FrmDisplay>(WindowId::Display);
        buttonsOf(o, c.cmdDisplay, d);
        o.awaited = {d.slideDataBrightness, d.lblDataBright, d.slideGraticuleBrightness,
                     d.lblGraticuleBright};
        o.queries = queriesOf(DispCmd, 2);
        o.shown = [&d] {
            return QStringList{QString::number(d.brightness(*d.slideDataBrightness)),
                               QString::number(d.brightness(*d.slideGraticuleBrightness))};
        };
        o.table = [&table] { return cellsOf(table, DispCmd, 2); };
        o.choose = [&d] { d.slideGraticuleBrightness->commitValue(30); };
    } else {
        FrmChannel& d = *rig.window().windows().window<FrmChannel>(WindowId::Channel);
        const CommandHeaders<5>& headers = which == Which::Channel2 ? Ch2Cmd : Ch1Cmd;
        buttonsOf(o, which == Which::Channel2 ? c.cmdCh2 : c.cmdCh1, d);
        o.awaited = {d.cbCh[0], d.cbCh[1], d.cbCh[2], d.fraCoupling, d.fraProbe};
        o.queries = queriesOf(headers);
        o.shown = [&d] {
            return QStringList{checked(d.cbCh[0]), checked(d.cbCh[1]), checked(d.cbCh[2]),
                               QString::number(FrmChannel::selectedIndex(d.obCoupling)),
                               QString::number(FrmChannel::selectedIndex(d.obProbe))};
        };
        o.table = [&table, &headers] { return cellsOf(table, headers); };
        // Bandwidth limit toggled, as a click does.
        o.choose = [&d] { d.cbCh[2]->click(); };
    }
    return o;
}

// The instrument's values, each unlike the table's and its neighbours', so
// that a reply shown under another control is seen.
struct Values {
    QStringList instrument;  // what the opening queries find, in their order
    QStringList stored;      // the table's cells (the channel dialog's controls) before
    QStringList chosen;      // the table after the user's change and OK
};

Values valuesOf(Which which) {
    switch (which) {
        case Which::Trigger:
            return {{"2", "2", "1", "0", "2", "1"},
                    {"1", "0", "0", "1", "1", "0"},
                    {"2", "2", "0", "0", "2", "1"}};
        case Which::Channel1:
            return {{"1", "1", "0", "2", "1"}, {"0", "0", "1", "0", "2"}, {"1", "1", "1", "2", "1"}};
        case Which::Channel2:
            return {{"1", "0", "1", "0", "2"}, {"0", "1", "0", "2", "0"}, {"1", "0", "0", "0", "2"}};
        case Which::Display:
            return {{"60", "35"}, {"40", "90"}, {"60", "30"}};
    }
    return {};
}

// What the instrument holds now, through the program's own channel.
QStringList instrumentHolds(DialogRig& rig, const QStringList& queries) {
    QStringList out;
    for (const QString& query : queries) out << rig.ask(query);
    return out;
}

// Sets the instrument's values behind the program's back and the table's
// (or, for the channel dialog, its controls') to others.
void prepare(DialogRig& rig, Which which, const Opened& o) {
    const Values v = valuesOf(which);
    for (qsizetype k = 0; k < o.queries.size(); ++k) {
        QString header = o.queries[k];
        header.chop(1);
        rig.window().channel().SendDSOCmd(header + QLatin1Char(' ') + v.instrument[k]);
    }
    if (which == Which::Trigger)
        for (std::size_t k = 0; k < TrigCmd.size(); ++k)
            rig.table().setCell(TrigCmd.rowOf(k), TrigCmd.column, v.stored[qsizetype(k)]);
    if (which == Which::Display)
        for (std::size_t k = 0; k < 2; ++k)
            rig.table().setCell(DispCmd.rowOf(k), DispCmd.column, v.stored[qsizetype(k)]);
    if (which == Which::Channel1 || which == Which::Channel2) {
        FrmChannel& d = *rig.window().windows().window<FrmChannel>(WindowId::Channel);
        for (int k = 0; k < 3; ++k) d.cbCh[k]->setChecked(v.stored[k] == QLatin1String("1"));
        d.obCoupling[v.stored[3].toInt()]->setChecked(true);
        d.obProbe[v.stored[4].toInt()]->setChecked(true);
    }
}

// What the user sees when the dialog's window is first painted.
struct FirstSight {
    bool painted = false;
    bool okEnabled = true;
    QString waiting;
    QStringList enabled;       // the awaited controls that take input
    QStringList undescribed;   // the awaited controls assistive tools do not read as waiting
    QStringList shown;         // their values then
    QStringList queriesHeard;  // the opening queries the instrument had received then
};

// Notes the first paint of `dialog` (or of anything in it).
class FirstPaint : public QObject {
public:
    FirstPaint(DialogRig& rig, const Opened& o, FirstSight& sight, std::function<void()> then = {})
        : rig_(rig), o_(o), sight_(sight), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || sight_.painted || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != o_.dialog && !o_.dialog->isAncestorOf(widget)) return false;
        sight_.painted = true;
        sight_.okEnabled = o_.ok->isEnabled();
        sight_.waiting = o_.waiting->text();
        for (QWidget* control : o_.awaited) {
            if (control->isEnabled()) sight_.enabled << control->objectName();
            QWidget* focusPart = control->focusProxy() ? control->focusProxy() : control;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(focusPart);
            if (!face || !face->state().disabled ||
                face->text(QAccessible::Description) != rig_.window().waitingCaption())
                sight_.undescribed << control->objectName();
        }
        sight_.shown = o_.shown();
        for (const QString& line : rig_.commandsSince(mark))
            if (o_.queries.contains(line)) sight_.queriesHeard << line;
        if (then_) QMetaObject::invokeMethod(this, then_, Qt::QueuedConnection);
        return false;
    }

    qsizetype mark = 0;

private:
    DialogRig& rig_;
    const Opened& o_;
    FirstSight& sight_;
    std::function<void()> then_;
};

// Connected, acquiring both channels, with a block on the line.
bool acquiringWithABlockOnTheLine(DialogRig& rig) {
    MainControls& c = rig.controls();
    if (!c.cbCh2->isChecked()) c.cbCh2->click();
    c.cmdStart->click();
    if (!rig.window().channel().state().acquiring()) return false;
    return test::waitUntil([&] { return rig.window().channel().blockInFlight(); }, 10000);
}

// The window acquiring with a block on the line, and the instrument's values
// set apart from the table's.
struct Scene {
    explicit Scene(Which which) : rig({}, DialogRig::Line::Paced, kBaud), values(valuesOf(which)) {
        if (!rig.ok()) return;
        o = opened(rig, which);
        prepare(rig, which, o);
        ready = acquiringWithABlockOnTheLine(rig);
    }
    DialogRig rig;
    Opened o;
    Values values;
    bool ready = false;
};

#define VQ_REQUIRE_SCENE(s)  \
    VQ_REQUIRE_RIG((s).rig); \
    QVERIFY2((s).ready, "no waveform block came on the line")

void addRows() {
    QTest::addColumn<Which>("which");
    QTest::newRow("Trigger") << Which::Trigger;
    QTest::newRow("Channel 1") << Which::Channel1;
    QTest::newRow("Channel 2") << Which::Channel2;
    QTest::newRow("Display") << Which::Display;
}

}  // namespace

class TestDialogOpening : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void cleanupTestCase() { clock::setTimeScale(1.0); }
    void shownAtOnceThenFilledAndOkSendsTheChoice_data() { addRows(); }
    void shownAtOnceThenFilledAndOkSendsTheChoice();
    void closedWhileAskingAsksNoMoreAndKeepsTheLineInStep_data() { addRows(); }
    void closedWhileAskingAsksNoMoreAndKeepsTheLineInStep();
    void pictures_data();
    void pictures();
};

void TestDialogOpening::shownAtOnceThenFilledAndOkSendsTheChoice() {
    QFETCH(Which, which);
    Scene scene(which);
    VQ_REQUIRE_SCENE(scene);
    DialogRig& rig = scene.rig;
    const Opened& o = scene.o;
    const Values& v = scene.values;

    FirstSight first;
    FirstPaint watch(rig, o, first);
    watch.mark = rig.sim().mark();
    QStringList filled, tableFilled;
    bool focusOnTheFirstControl = false;
    test::onceReady(*o.dialog, *o.ok, [&] {
        const auto leave = DialogRig::closeOnExit(*o.dialog);
        filled = o.shown();
        tableFilled = o.table();
        QWidget* first = o.awaited.first();
        focusOnTheFirstControl =
            o.dialog->focusWidget() == (first->focusProxy() ? first->focusProxy() : first);
        QVERIFY(o.waiting->text().isEmpty());
        o.choose();
        // Enter presses OK.
        QTest::keyClick(o.dialog->focusWidget() ? o.dialog->focusWidget() : o.dialog, Qt::Key_Return);
    });
    o.button->click();

    QVERIFY(first.painted);
    QVERIFY2(first.queriesHeard.size() < o.queries.size(), "the dialog waited for every reply");
    QVERIFY(!first.okEnabled);
    QCOMPARE(first.waiting, rig.window().waitingCaption());
    QVERIFY2(first.enabled.isEmpty(), qPrintable(first.enabled.join(' ')));
    QVERIFY2(first.undescribed.isEmpty(), qPrintable(first.undescribed.join(' ')));
    QCOMPARE(first.shown, v.stored);

    QCOMPARE(filled, v.instrument);
    if (which == Which::Trigger) QCOMPARE(tableFilled, v.instrument);
    // Where a showing puts it, not on Cancel, where the greyed controls sent it.
    QVERIFY(focusOnTheFirstControl);
    QVERIFY(o.dialog->isHidden());
    QCOMPARE(o.table(), v.chosen);
    QCOMPARE(instrumentHolds(rig, o.queries), v.chosen);
    // The opening queries went out in order, with no marker among them: the line stayed in step.
    QCOMPARE(rig.commandsSince(watch.mark).mid(0, o.queries.size()), o.queries);
}

void TestDialogOpening::closedWhileAskingAsksNoMoreAndKeepsTheLineInStep() {
    QFETCH(Which, which);
    Scene scene(which);
    VQ_REQUIRE_SCENE(scene);
    DialogRig& rig = scene.rig;
    const Opened& o = scene.o;
    const Values& v = scene.values;
    const QStringList tableBefore = o.table();

    FirstSight first;
    FirstPaint watch(rig, o, first, [&] { o.cancel->click(); });
    watch.mark = rig.sim().mark();
    bool hiddenAtOnce = false;
    QObject::connect(o.dialog, &QDialog::finished, o.dialog, [&] {
        // Closed while the first reply is still on its way.
        hiddenAtOnce = rig.commandsSince(watch.mark).size() <= 1 && o.waiting->text() == first.waiting;
    });
    o.button->click();

    QVERIFY(first.painted);
    QVERIFY(hiddenAtOnce);
    QVERIFY(o.dialog->isHidden());
    QVERIFY(rig.controls().lblTest->isHidden());
    QVERIFY(rig.window().channel().state().acquiring());
    QCOMPARE(o.table(), tableBefore);
    // The reply on its way was read and dropped: each query after gets its own.
    QCOMPARE(instrumentHolds(rig, o.queries), v.instrument);
    QStringList sent = rig.commandsSince(watch.mark);
    // The first query only, then the volts/div the channel dialog reads back however it closes.
    if (which == Which::Channel1 || which == Which::Channel2)
        QVERIFY2(sent.size() > 1 && sent.takeAt(1).endsWith(QStringLiteral("SCAL?")),
                 qPrintable(sent.join(' ')));
    QCOMPARE(sent, QStringList{o.queries[0]} + o.queries);
    // Nothing is left marked for the next opening.
    for (QWidget* control : o.awaited) QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(o.ok->isEnabled());
    QVERIFY(o.waiting->text().isEmpty());
    QVERIFY2(rig.window().errorLog().text().isEmpty(), qPrintable(rig.window().errorLog().text()));
}

void TestDialogOpening::pictures_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("waiting");
    QTest::newRow("English") << 1 << "en"
                             << "Waiting";
    QTest::newRow("Russian") << 4 << "ru" << QString::fromUtf8("Ожидание");
}

// Each dialog pictured while its values fill in and once they are in; the
// mark beside the buttons and what assistive tools read follow the language.
void TestDialogOpening::pictures() {
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, waiting);
    DialogRig rig({}, DialogRig::Line::Paced, kBaud);
    VQ_REQUIRE_RIG(rig);
    rig.window().menu().mnbLA[language - 1]->trigger();
    QVERIFY(acquiringWithABlockOnTheLine(rig));
    const std::pair<Which, const char*> dialogs[] = {{Which::Trigger, "trigger"},
                                                     {Which::Channel1, "channel1"},
                                                     {Which::Channel2, "channel2"},
                                                     {Which::Display, "display"}};
    for (const auto& [which, file] : dialogs) {
        const Opened o = opened(rig, which);
        QVERIFY(test::waitUntil([&] { return rig.window().channel().blockInFlight(); }, 10000));
        const QString stem = QStringLiteral("opening_%1_%2").arg(QString::fromLatin1(file), name);
        FirstSight first;
        bool waitingPictured = false, filledPictured = false;
        FirstPaint watch(rig, o, first, [&] {
            waitingPictured = DialogRig::picture(*o.dialog, stem + QStringLiteral("_waiting.png"));
        });
        test::onceReady(*o.dialog, *o.ok, [&] {
            filledPictured = DialogRig::picture(*o.dialog, stem + QStringLiteral("_filled.png"));
            o.cancel->click();
        });
        o.button->click();
        QVERIFY(waitingPictured && filledPictured);
        QCOMPARE(first.waiting, waiting);
        QVERIFY2(first.undescribed.isEmpty(), qPrintable(first.undescribed.join(' ')));
    }
}

QTEST_MAIN(TestDialogOpening)
#include "test_dialog_opening.moc"
