// The Measure and Time buttons of the real main window against the simulator:
// the dialog opened from the store, OK and Cancel through its own buttons,
// the window left whole when a step fails, and pictures of the dialog.
#include "link/commands.h"
#include "link/timing.h"
#include "measure/frm_vmeasure.h"
#include "measure/measure_selection.h"
#include "platform/clock.h"
#include "platform/indicator.h"
#include "platform/text_box.h"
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
#include <QtTest>

#include <memory>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// The simulator behind COM2, as the shipped setup names it, and the main
// window connected to it with acquisition running.
struct Bench {
    ProgramFolder folder;
    Sim sim;
    std::unique_ptr<FrmDSO> w;

    explicit Bench(const QStringList& simArgs = {}) : sim(simArgs) {}

    bool connect() {
        if (!sim.ok()) {
            qWarning("%s", qPrintable(sim.error()));
            return false;
        }
        qputenv("VQ410_COM2", sim.device().toLocal8Bit());
        w = std::make_unique<FrmDSO>();
        w->show();
        w->controls().cmdStart->click();
        return w->channel().Connected() && w->channel().state().acquiring();
    }
    FrmVMeasure& dialog() { return *w->windows().window<FrmVMeasure>(WindowId::VMeasure); }
    SettingsTable& table() { return w->settings(); }
    QString label(int k) const { return w->controls().lblMeasure[k]->text(); }

    // The command lines since `mark`, the waveform requests left out, up to a
    // sentinel query sent now that proves nothing else is on its way.
    QStringList linesUntilSentinel(qsizetype mark) {
        w->channel().SendDSOCmd(commands::kIdentify);
        QStringList lines;
        for (const QString& line : sim.linesSince(mark))
            if (!line.startsWith(QStringLiteral(":ACQ"))) lines << line;
        if (lines.isEmpty() || lines.last() != commands::kIdentify)
            return lines << QStringLiteral("(no sentinel)");
        lines.removeLast();
        return lines;
    }

    // The window as a user sees it between operations.
    void verifyWhole() const {
        QVERIFY(w->controls().lblTest->isHidden());
        QVERIFY(!w->windows().window(WindowId::Msg)->isVisible());
        QVERIFY(!w->windows().window<FrmVMeasure>(WindowId::VMeasure)->isVisible());
    }
};

enum class Fault { StoreCell, LineHangsUp };

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestButtons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void okReadsWhatWasTickedAndResumes();
    void cancelSendsNothingAndKeepsTheStore();
    void failureLeavesTheWindowWholeAndStopped_data();
    void failureLeavesTheWindowWholeAndStopped();
    void timeButtonReadsChannelOnesTimeItems();
    void picturesOfTheDialog_data();
    void picturesOfTheDialog();
};

void TestButtons::okReadsWhatWasTickedAndResumes() {
    Bench b;
    QVERIFY(b.connect());
    // The shipped setup selects Vpp and Freq of channel 1.
    FrmVMeasure& d = b.dialog();
    bool pausedWhileOpen = false;
    MeasureSelection atOpening;
    vq::test::onceShown(d, [&] {
        pausedWhileOpen = b.w->channel().state().phase == LinkPhase::Paused;
        atOpening = d.selection();
        d.cbV[8]->click();   // channel 2 Vpp on
        d.cbF[0]->click();   // channel 1 Freq off
        d.cbF[13]->click();  // channel 2 Duty Cycle on
        d.cmdOK->click();
    });
    const qsizetype mark = b.sim.mark();
    b.w->menu().mnbVoltage->trigger();  // Setup > Measure runs what the button runs

    QVERIFY(pausedWhileOpen);
    MeasureSelection shipped;
    shipped.voltage[0][0] = shipped.time[0][0] = true;
    QCOMPARE(atOpening, shipped);
    QCOMPARE(b.linesUntilSentinel(mark),
             (QStringList{":MEAS:SOUR 1", ":MEAS:VPP?", ":MEAS:SOUR 2", ":MEAS:VPP?", ":MEAS:PDUT?"}));
    QCOMPARE(b.label(0), QStringLiteral("Vpp(1)    : 2.000 V"));
    QCOMPARE(b.label(1), QStringLiteral("Vpp(2)    : 1.000 V"));
    QCOMPARE(b.label(2), QStringLiteral("Duty Cycle(2): 50.00 %"));
    QCOMPARE(b.label(3), QString());
    QCOMPARE(measureSelectionText(b.table(), MeasureGroup::Voltage, 2, 0), QStringLiteral("1"));
    QCOMPARE(measureSelectionText(b.table(), MeasureGroup::Time, 1, 0), QStringLiteral("0"));
    QCOMPARE(measureSelectionText(b.table(), MeasureGroup::Time, 2, 6), QStringLiteral("1"));
    QCOMPARE(d.tag(), QStringLiteral("1"));

    // Acquisition runs again and the window says so.
    QVERIFY(b.w->channel().state().acquiring());
    QCOMPARE(b.w->controls().spConnect->fillColor(), QColor(0, 255, 0));
    QCOMPARE(b.w->controls().lblConnect->text(), b.w->message(Message::Acquiring));
    QCOMPARE(b.w->controls().cmdStart->text(), b.w->message(Message::Disconnect));
    QCOMPARE(b.w->channel().replyTimeout(), CmdTimeout(b.w->channel().timing()));
    b.verifyWhole();
    QVERIFY2(b.w->errorLog().text().isEmpty(), qPrintable(b.w->errorLog().text()));
}

void TestButtons::cancelSendsNothingAndKeepsTheStore() {
    Bench b;
    QVERIFY(b.connect());
    FrmVMeasure& d = b.dialog();
    const SettingsTable stored = b.table();
    for (QLabel* label : b.w->controls().lblMeasure) label->setText(QStringLiteral("old"));
    b.w->controls().txtMsg->setPlainText(QStringLiteral("before\r\n"));
    vq::test::onceShown(d, [&] {
        d.cmdSelectAll2->click();
        d.cmdClearAll->click();
        d.cmdCancel->click();
    });
    const qsizetype mark = b.sim.mark();
    b.w->controls().cmdVMeasure->click();

    QCOMPARE(b.linesUntilSentinel(mark), QStringList());
    QVERIFY(b.table() == stored);
    QCOMPARE(d.tag(), QStringLiteral("0"));
    QCOMPARE(b.label(0), QStringLiteral("old"));
    // Cancel appends the dialog's caption template to the message box.
    QCOMPARE(b.w->controls().txtMsg->toPlainText(), QStringLiteral("before\r\n") + DumpCaptions(d));
    QVERIFY(b.w->channel().state().acquiring());
    b.verifyWhole();

    // The next opening shows the boxes as stored, not as they were left.
    MeasureSelection shown;
    vq::test::onceShown(d, [&] {
        shown = d.selection();
        d.reject();  // the close box: no template this time
    });
    b.w->controls().cmdVMeasure->click();
    QCOMPARE(shown, selectionFromTable(stored));
    QVERIFY(b.table() == stored);
    QCOMPARE(b.w->controls().txtMsg->toPlainText(), QStringLiteral("before\r\n") + DumpCaptions(d));
    QVERIFY(b.w->errorLog().text().isEmpty());
}

void TestButtons::failureLeavesTheWindowWholeAndStopped_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("dialogOpens");
    QTest::newRow("a store cell that is no selection")
        << Fault::StoreCell << "cmdVMeasure_Click : Type mismatch: cell (5, 4) holds \"x\", not 0 or 1"
        << false;
    QTest::newRow("the line hangs up while the dialog is open") << Fault::LineHangsUp << "" << true;
}

// However a step fails, "Waiting" and the message window are hidden, the
// reply time-out is back to CmdTimeout and acquisition stays stopped.
void TestButtons::failureLeavesTheWindowWholeAndStopped() {
    QFETCH(Fault, fault);
    QFETCH(QString, logged);
    QFETCH(bool, dialogOpens);
    Bench b;
    QVERIFY(b.connect());
    if (fault == Fault::StoreCell) b.table().setCell(5, 4, QStringLiteral("x"));
    FrmVMeasure& d = b.dialog();
    bool opened = false;
    vq::test::onceShown(d, [&] {
        opened = true;
        if (fault == Fault::LineHangsUp) b.sim.stop();
        d.cmdOK->click();
    });
    const qsizetype mark = b.sim.mark();
    b.w->controls().cmdVMeasure->click();
    const int timeoutAfter = CmdTimeout(b.w->channel().timing());

    QCOMPARE(opened, dialogOpens);
    const QStringList entries = b.w->errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries.first().contains(QStringLiteral(" - ") + logged), qPrintable(entries.first()));
    QVERIFY(!b.w->channel().state().acquiring());
    QCOMPARE(b.w->controls().spConnect->fillColor(), QColor(255, 0, 0));
    QCOMPARE(b.w->controls().lblConnect->text(), b.w->message(Message::Stopped));
    QCOMPARE(b.w->channel().replyTimeout(), timeoutAfter);
    b.verifyWhole();
    if (fault == Fault::LineHangsUp) {
        QVERIFY(b.w->channel().state().lineDown);
        return;
    }
    // Nothing was read from the instrument.
    QCOMPARE(b.linesUntilSentinel(mark), QStringList());
}

// The hidden Time button reads column 4 (channel 1's time items, as the
// dialog shows them), not the voltage boxes, and leaves acquisition running.
void TestButtons::timeButtonReadsChannelOnesTimeItems() {
    Bench b;
    QVERIFY(b.connect());
    for (int i = 0; i < kTimeItemCount; ++i) {
        setMeasureSelection(b.table(), MeasureGroup::Voltage, 1, i, true);
        setMeasureSelection(b.table(), MeasureGroup::Time, 1, i, i == 1);
    }
    const qsizetype mark = b.sim.mark();
    b.w->controls().cmdFMeasure->click();
    QCOMPARE(b.linesUntilSentinel(mark), (QStringList{":MEAS:SOUR 1", ":MEAS:PER?"}));
    QCOMPARE(b.label(0), QStringLiteral("Period1.000 ms"));
    QCOMPARE(b.label(1), QString());
    QVERIFY(b.w->channel().state().acquiring());
    QCOMPARE(b.w->channel().replyTimeout(), CmdTimeout(b.w->channel().timing()));
    b.verifyWhole();
    QVERIFY(b.w->errorLog().text().isEmpty());
}

void TestButtons::picturesOfTheDialog_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << 1 << "frmVMeasure_en.png"
                             << "Voltage Measure";
    QTest::newRow("Chinese") << 2 << "frmVMeasure_zh.png"
                             << "电压测量";
    QTest::newRow("French") << 3 << "frmVMeasure_fr.png"
                            << "Mesure de tension";
    QTest::newRow("Russian") << 4 << "frmVMeasure_ru.png"
                             << "Измерение напряжения";
}

// The dialog as shown in each language: whole captions, nothing overlapping.
void TestButtons::picturesOfTheDialog() {
    QFETCH(int, language);
    QFETCH(QString, file);
    QFETCH(QString, title);
    Bench b;
    QVERIFY(b.connect());
    b.w->menu().mnbLA[language - 1]->trigger();
    FrmVMeasure& d = b.dialog();
    QImage picture;
    QStringList clipped;
    QStringList overlapping;
    vq::test::onceShown(d, [&] {
        picture = d.grab().toImage();
        for (QAbstractButton* control : d.findChildren<QAbstractButton*>()) {
            const int needed = control->fontMetrics().size(Qt::TextShowMnemonic, control->text()).width();
            if (control->width() < needed) clipped << control->objectName() + ": " + control->text();
        }
        const QList<QCheckBox*> boxes = d.findChildren<QCheckBox*>();
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                if (boxes[i]->geometry().intersects(boxes[j]->geometry()) &&
                    boxes[i]->parentWidget() == boxes[j]->parentWidget())
                    overlapping << boxes[i]->text() + " / " + boxes[j]->text();
        d.cmdCancel->click();
    });
    b.w->controls().cmdVMeasure->click();
    QVERIFY(!picture.isNull());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(", ")));
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(", ")));
    QCOMPARE(d.windowTitle(), title);
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(picture.save(out + QLatin1Char('/') + file));
}

QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
