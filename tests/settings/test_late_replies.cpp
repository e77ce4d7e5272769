// The real main window against an instrument whose every reply comes just
// after its time-out. Whatever the replies do, no value is ever shown under
// another item's name, and the settings table keeps what it held: each
// control or label shows what it showed before or the instrument's own value
// for it, which is asked for once the instrument answers in time again.

#include "dialog_rig.h"
#include "link/commands.h"
#include "link/timing.h"
#include "measure/frm_vmeasure.h"
#include "measure/measure_items.h"
#include "measure/measure_readout.h"
#include "platform/clock.h"
#include "settings/command_headers.h"
#include "settings/frm_channel.h"
#include "settings/frm_display.h"
#include "settings/frm_trig.h"
#include "settings/trigger_choices.h"
#include "test_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace vq;
using vq::test::DialogRig;

namespace {

enum class Case { Measurements, Trigger, Channel, Display, Connect };

// Values the instrument holds, none of them the table's, so that a reply
// shown or stored anywhere changes what the test sees.
const QStringList kInstrument{":TRIG:SOUR 3",  ":TRIG:MOD 3",   ":TRIG:SLOP 1",      ":TRIG:COUP 0",
                              ":TRIG:REJ 2",   ":TRIG:NREJ 1",  ":CHAN1:INV 1",      ":CHAN1:BWL 1",
                              ":CHAN1:COUP 2", ":CHAN1:PROB 2", "DISP:BRIG:DATA 80", "DISP:BRIG:GRAT 30",
                              ":TIM:SCAL 1E-3"};

QStringList column(const SettingsTable& table, int c) {
    QStringList cells;
    for (int r = 0; r < 10; ++r) cells << table.cell(r, c);
    return cells;
}

// What the window shows for each name, each as (name, shown).
using Shown = QList<QPair<QString, QString>>;
// For each name: what it may show, as before anything was read or the instrument's own value.
using Allowed = QList<QStringList>;

}  // namespace

Q_DECLARE_METATYPE(Case)

class TestLateReplies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(20.0); }
    void cleanupTestCase() { clock::setTimeScale(1.0); }
    void noValueUnderAnotherName_data();
    void noValueUnderAnotherName();

private:
    Shown open(DialogRig& rig, Case which);
    Allowed truth(DialogRig& rig, Case which, const Shown& names);

    QStringList labelsBefore_;  // the scale labels before Connect
};

void TestLateReplies::noValueUnderAnotherName_data() {
    QTest::addColumn<Case>("which");
    QTest::addColumn<int>("tableColumn");  // -1: the table is not asked
    QTest::newRow("measurements") << Case::Measurements << -1;
    QTest::newRow("trigger dialog opening") << Case::Trigger << TrigCmd.column;
    QTest::newRow("channel dialog opening") << Case::Channel << Ch1Cmd.column;
    QTest::newRow("display dialog opening") << Case::Display << DispCmd.column;
    QTest::newRow("read-back at Connect") << Case::Connect << -1;
}

void TestLateReplies::noValueUnderAnotherName() {
    QFETCH(Case, which);
    QFETCH(int, tableColumn);
    // At 19200 baud a reply may take 600 ms, and 300 ms within a burst of measurements.
    const int timeout = which == Case::Measurements ? 300 : 600;
    DialogRig rig({QStringLiteral("--fault"), QStringLiteral("slow=%1").arg(timeout + 100)});
    VQ_REQUIRE_SIM(rig.sim());
    FrmDSO& w = rig.window();
    SerialSettings line = serialSettings(rig.table());
    line.baudRate = QStringLiteral("19200");
    setSerialSettings(rig.table(), line);
    w.channel().applyLineSettings(line.baudRate, line.port);
    w.channel().setReplyTimeout(CmdTimeout(w.channel().timing()));
    // Settings have no reply, so the slow replies do not hold them up.
    for (const QString& setting : kInstrument) w.channel().SendDSOCmd(setting);
    const QStringList tableBefore = tableColumn >= 0 ? column(rig.table(), tableColumn) : QStringList();

    const Shown shown = open(rig, which);
    QVERIFY(!shown.isEmpty());
    if (tableColumn >= 0) QCOMPARE(column(rig.table(), tableColumn), tableBefore);
    // The replies that did not come are told once for each press or opening.
    const QString log = w.errorLog().text();
    const int handlers = which == Case::Connect ? 2 : 1;
    QVERIFY2(log.count(QStringLiteral("\r\n")) == handlers &&
                 log.count(QStringLiteral("SendDSOCmd : No reply from ")) == handlers,
             qPrintable(log));

    QVERIFY(rig.sim().clearFaults());
    const Allowed allowed = truth(rig, which, shown);
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const auto& [name, value] = shown[k];
        QVERIFY2(allowed[k].contains(value), qPrintable(QStringLiteral("%1 shows \"%2\", none of \"%3\"")
                                                            .arg(name, value, allowed[k].join("\", \""))));
    }
}

// Runs the case as the user would and returns what the window shows.
Shown TestLateReplies::open(DialogRig& rig, Case which) {
    FrmDSO& w = rig.window();
    MainControls& p = rig.controls();
    Shown shown;
    switch (which) {
        case Case::Measurements: {
            for (int c = 1; c <= 2; ++c)
                for (int i = 0; i < kVoltageItemCount; ++i)
                    setMeasureSelection(rig.table(), MeasureGroup::Voltage, c, i,
                                        c == 1 && (i == 0 || i == 3));
            for (int c = 1; c <= 2; ++c)
                for (int i = 0; i < kTimeItemCount; ++i)
                    setMeasureSelection(rig.table(), MeasureGroup::Time, c, i, c == 1 && i == 0);
            setMeasureSelection(rig.table(), MeasureGroup::Voltage, 2, 0, true);
            vq::test::clickWhenShown(*w.windows().window<FrmVMeasure>(WindowId::VMeasure),
                                     *w.windows().window<FrmVMeasure>(WindowId::VMeasure)->cmdOK);
            p.cmdVMeasure->click();
            for (int k = 0; k < 4; ++k) {
                const QString text = p.lblMeasure[k]->text();
                shown << qMakePair(text.section(QLatin1Char(':'), 0, 0).trimmed(), text);
            }
            break;
        }
        case Case::Trigger: {
            FrmTrig& d = *w.windows().window<FrmTrig>(WindowId::Trig);
            vq::test::onceReady(d, *d.cmdOK, [&] {
                for (std::size_t k = 0; k < TrigCmd.size(); ++k)
                    shown << qMakePair(TrigCmd[k], d.cbTrig[k]->currentText());
                d.cmdCancel->click();
            });
            p.cmdTrig->click();
            break;
        }
        case Case::Channel: {
            FrmChannel& d = *w.windows().window<FrmChannel>(WindowId::Channel);
            vq::test::onceReady(d, *d.cmdOK, [&] {
                for (int k = 0; k < 3; ++k)
                    shown << qMakePair(Ch1Cmd[std::size_t(k)], QString::number(d.cbCh[k]->isChecked()));
                shown << qMakePair(Ch1Cmd[3], QString::number(FrmChannel::selectedIndex(d.obCoupling)))
                      << qMakePair(Ch1Cmd[4], QString::number(FrmChannel::selectedIndex(d.obProbe)));
                d.cmdCancel->click();
            });
            p.cmdCh1->click();
            shown << qMakePair(QStringLiteral(":CHAN1:SCAL"), p.lblChan1->text());
            break;
        }
        case Case::Display: {
            auto& d = rig.dialog<FrmDisplay>(WindowId::Display);
            vq::test::onceReady(d, *d.cmdOK, [&] {
                shown << qMakePair(DispCmd[0], QString::number(d.brightness(*d.slideDataBrightness)))
                      << qMakePair(DispCmd[1], QString::number(d.brightness(*d.slideGraticuleBrightness)));
                d.cmdCancel->click();
            });
            p.cmdDisplay->click();
            break;
        }
        case Case::Connect:
            labelsBefore_ = QStringList{p.lblChan1->text(), p.lblChan2->text(), p.lblTime->text()};
            // The first press finds no answer in time; the second asks again at once.
            p.cmdStart->click();
            p.cmdStart->click();
            shown << qMakePair(QStringLiteral(":CHAN1:SCAL"), p.lblChan1->text())
                  << qMakePair(QStringLiteral(":CHAN2:SCAL"), p.lblChan2->text())
                  << qMakePair(QStringLiteral(":TIM:SCAL"), p.lblTime->text());
            break;
    }
    return shown;
}

// For each name: what the window showed before anything was read, and the
// instrument's own value in the window's terms, asked for now.
Allowed TestLateReplies::truth(DialogRig& rig, Case which, const Shown& names) {
    Allowed out;
    const SettingsTable& table = rig.table();
    const auto ask = [&](const QString& query) { return rig.ask(query); };
    for (const auto& [name, value] : names) {
        const std::size_t k = std::size_t(out.size());
        switch (which) {
            case Case::Measurements: {
                const int c = name.endsWith(QLatin1String("(2)")) ? 2 : 1;
                const QString item = name.section(QLatin1Char('('), 0, 0);
                QString query;
                for (int i = 0; i < kVoltageItemCount; ++i)
                    if (item == QLatin1String(VMeasName[i])) query = QLatin1String(VMeasQuery[i]);
                for (int i = 0; i < kTimeItemCount; ++i)
                    if (item == QLatin1String(FMeasName[i])) query = QLatin1String(FMeasQuery[i]);
                ask(commands::measureSource(c));
                out << QStringList{readoutCaption(item, c, QString()), readoutCaption(item, c, ask(query))};
                break;
            }
            case Case::Trigger: {
                const QStringList& entries = trigListEntries()[k];
                out << QStringList{entries.value(table.cell(TrigCmd.rowOf(k), TrigCmd.column).toInt()),
                                   entries.value(ask(name + QLatin1Char('?')).toInt())};
                break;
            }
            case Case::Channel:
                // A fresh dialog: boxes clear, no option chosen; the scale label as at start-up.
                out << QStringList{k == 5  ? QStringLiteral("Null")
                                   : k < 3 ? QStringLiteral("0")
                                           : QStringLiteral("-1"),
                                   ask(name + QLatin1Char('?'))};
                break;
            case Case::Display:
                out << QStringList{table.cell(DispCmd.rowOf(k), DispCmd.column),
                                   ask(name + QLatin1Char('?'))};
                break;
            case Case::Connect:
                // A scale label shows a reply as it came: none is an empty label.
                out << QStringList{labelsBefore_.value(int(k)), QString(), ask(name + QLatin1Char('?'))};
                break;
        }
    }
    return out;
}

QTEST_MAIN(TestLateReplies)
#include "test_late_replies.moc"
