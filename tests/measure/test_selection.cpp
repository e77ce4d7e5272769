// The selection store and the dialog that shows it.
#include "language/caption_text.h"
#include "measure/frm_vmeasure.h"
#include "measure/measure_selection.h"
#include "platform/failure.h"
#include "settings/settings_fields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vq;

namespace {

// Every item of both channels selected, or none.
MeasureSelection all(bool selected) {
    MeasureSelection s;
    for (auto& channel : s.voltage) channel.fill(selected);
    for (auto& channel : s.time) channel.fill(selected);
    return s;
}

// Members of a control array share one object name, so sixteen voltage boxes give "cbV" sixteen
// times; the list shows the order of the controls, not which index stands where.
QStringList namesInOrder(const CaptionWindow& window) {
    QStringList names;
    for (const QObject* control : window.captionControls()) names << control->objectName();
    return names;
}

}  // namespace

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    void storeColumnsPerChannelAndGroup();
    void cellThatIsNoSelectionNamesItself_data();
    void cellThatIsNoSelectionNamesItself();
    void dialogShowsAndGivesTheSelection();
    void selectAndClearAllTouchOneChannel();
    void resultMarkIsZeroFromEachShowing();
    void controlsInCaptionOrder();
};

// Voltage items of channels 1 and 2 in columns 2 and 3, time items in 4 and 5, item i in row i + 2.
void TestSelection::storeColumnsPerChannelAndGroup() {
    // The shipped table already holds the counts in row 1, so the test can show that storing
    // leaves them alone.
    SettingsTable table = shippedDefaults();
    MeasureSelection s;
    s.voltage[0][0] = true;  // Vpp of channel 1
    // The first index is the channel less one, the second the item. voltage[1][7] goes to row 7 +
    // 2 = 9, column 2 + 1 = 3; time[0][6] goes to row 8, column 4.
    s.voltage[1][7] = true;  // Vmin of channel 2
    s.time[0][6] = true;     // Duty Cycle of channel 1
    s.time[1][1] = true;     // Period of channel 2
    storeSelection(table, s);
    QCOMPARE(table.cell(2, 2), QStringLiteral("1"));
    QCOMPARE(table.cell(9, 3), QStringLiteral("1"));
    QCOMPARE(table.cell(8, 4), QStringLiteral("1"));
    QCOMPARE(table.cell(3, 5), QStringLiteral("1"));
    // Counting the ones over the whole block shows that storing also writes the items not
    // selected: a 1 left from an earlier selection would raise the sum above four.
    int ones = 0;
    for (int c = 1; c <= 5; ++c)
        for (int r = 2; r <= 9; ++r) ones += table.cell(r, c) == QLatin1String("1") ? 1 : 0;
    QCOMPARE(ones, 4);
    QCOMPARE(table.cell(1, 2), QStringLiteral("8"));  // the counts stay
    QCOMPARE(selectionFromTable(table), s);
    // Blanks around a stored number are read as the number.
    table.setCell(4, 3, QStringLiteral(" 1 "));
    QVERIFY(selectionFromTable(table).voltage[1][2]);
}

// Each row replaces one cell of the shipped table with text that is neither 0 nor 1. An empty cell
// is an error as well, not taken as unselected.
void TestSelection::cellThatIsNoSelectionNamesItself_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 2 << 2 << QString();
    QTest::newRow("a word") << 5 << 4 << QStringLiteral("yes");
    QTest::newRow("another number") << 9 << 3 << QStringLiteral("2");
}

void TestSelection::cellThatIsNoSelectionNamesItself() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    SettingsTable table = shippedDefaults();
    table.setCell(row, column, text);
    try {
        selectionFromTable(table);
        // Reached only when nothing was thrown; without it a reader that accepts the cell would
        // pass.
        QFAIL("a cell that holds no selection was read");
    } catch (const Failure& failure) {
        QCOMPARE(failure.description(),
                 QStringLiteral("Type mismatch: cell (%1, %2) holds \"%3\", not 0 or 1")
                     .arg(row)
                     .arg(column)
                     .arg(text));
    }
}

void TestSelection::dialogShowsAndGivesTheSelection() {
    FrmVMeasure dialog;
    QCOMPARE(dialog.cbV.size(), 16);
    QCOMPARE(dialog.cbF.size(), 14);
    MeasureSelection s;
    s.voltage[0][3] = true;
    s.voltage[1][0] = true;
    s.time[0][0] = true;
    s.time[1][6] = true;
    dialog.setSelection(s);
    // The boxes are numbered through both channels, eight voltage and seven time items each:
    // voltage[1][0] is box 8 + 0 = 8, time[1][6] is box 7 + 6 = 13.
    QVERIFY(dialog.cbV[3]->isChecked());
    QVERIFY(dialog.cbV[8]->isChecked());
    QVERIFY(dialog.cbF[0]->isChecked());
    QVERIFY(dialog.cbF[13]->isChecked());
    QVERIFY(!dialog.cbV[0]->isChecked());
    QCOMPARE(dialog.selection(), s);
    dialog.cbF[13]->click();
    s.time[1][6] = false;
    QCOMPARE(dialog.selection(), s);
}

// The clicks build on one another: Clear All of channel 1 runs while both channels are full and
// must leave channel 2 selected. The first comparison also needs a new dialog to start with no box
// set.
void TestSelection::selectAndClearAllTouchOneChannel() {
    FrmVMeasure dialog;
    dialog.cmdSelectAll->click();
    MeasureSelection expected;
    expected.voltage[0].fill(true);
    expected.time[0].fill(true);
    QCOMPARE(dialog.selection(), expected);
    dialog.cmdSelectAll2->click();
    QCOMPARE(dialog.selection(), all(true));
    dialog.cmdClearAll->click();
    expected = all(true);
    expected.voltage[0].fill(false);
    expected.time[0].fill(false);
    QCOMPARE(dialog.selection(), expected);
    dialog.cmdClearAll2->click();
    QCOMPARE(dialog.selection(), all(false));
}

void TestSelection::resultMarkIsZeroFromEachShowing() {
    FrmVMeasure dialog;
    QCOMPARE(dialog.tag(), QStringLiteral("0"));
    dialog.setTag(QStringLiteral("1"));
    dialog.show();
    // A 1 left from an earlier showing is gone, so a 1 found afterwards was set since the dialog
    // last appeared.
    QCOMPARE(dialog.tag(), QStringLiteral("0"));
    QVERIFY(dialog.isModal());
}

// Caption files rename the controls in this order; the arrays in index order.
void TestSelection::controlsInCaptionOrder() {
    FrmVMeasure dialog;
    // The two frame names stand twice because their controls are arrays too. The full list has 4 +
    // 16 + 2 + 14 + 6 = 42 names.
    QStringList expected{"lblChannel1", "lblChannel2", "fraVoltage", "fraVoltage"};
    for (int i = 0; i < 16; ++i) expected << "cbV";
    expected << "fraFrequence"
             << "fraFrequence";
    for (int i = 0; i < 14; ++i) expected << "cbF";
    expected << "cmdSelectAll"
             << "cmdClearAll"
             << "cmdSelectAll2"
             << "cmdClearAll2"
             << "cmdOK"
             << "cmdCancel";
    QCOMPARE(namesInOrder(dialog), expected);
    QCOMPARE(dialog.windowName(), QStringLiteral("frmVMeasure"));
    QCOMPARE(dialog.windowCaption(), QStringLiteral("Voltage Measure"));
    QCOMPARE(dialog.cbV[8]->text(), QStringLiteral("Vpp"));
    QCOMPARE(dialog.cbF[13]->text(), QStringLiteral("Duty Cycle"));
    // The template Cancel appends: its header, then a line per control.
    const QStringList lines = DumpCaptions(dialog).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("// VMeasure,Voltage Measure,Voltage Measure"));
    QCOMPARE(lines.size(), expected.size() + 1);
    QCOMPARE(lines.last(), QStringLiteral("cmdCancel,Cancel,Cancel"));
}

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
