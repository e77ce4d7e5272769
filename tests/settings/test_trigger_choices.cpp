// The trigger dialog's own rules, without the instrument: which entry a
// reply or a cell names, what every choice writes into the table, TrigMode
// and the Advance frame, the result mark, and the window's lists as designed.

#include "platform/dialogs.h"
#include "settings/command_headers.h"
#include "settings/frm_trig.h"
#include "settings/trigger_choices.h"
#include "test_log_capture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

using vq::SettingsTable;
using vq::TrigAdvCmd;
using vq::TrigCmd;

namespace {

// The problem texts expected below spell this column out as 8, so moving the trigger column means
// changing them too.
constexpr int kTrig = TrigCmd.column;
constexpr int kAdv = TrigAdvCmd.column;

// Both ends are included. Row 0 of a column holds its name and row 1 its count, so setting k sits
// in row k + 2 and the six trigger settings are rows 2 to 7.
QStringList column(const SettingsTable& table, int c, int first, int last) {
    QStringList cells;
    for (int r = first; r <= last; ++r) cells << table.cell(r, c);
    return cells;
}

// What a user does to a list from the keyboard: the next or previous entry is chosen.
void chooseNext(QComboBox& list) {
    // A key press makes QComboBox emit activated, as a user's choice does; setCurrentIndex would
    // change the entry without that signal. At the last entry the key changes nothing.
    QTest::keyClick(&list, Qt::Key_Down);
}
void choosePrevious(QComboBox& list) {
    QTest::keyClick(&list, Qt::Key_Up);
}

}  // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

class TestTriggerChoices : public QObject {
    Q_OBJECT
private slots:
    void entryIndex_data();
    void entryIndex();
    void pickEntry_data();
    void pickEntry();
    void everyChoiceWritesItsCell();
    void advanceTextDecidesModeAndFrame();
    void windowHoldsTheDesignedLists();
    void userChoicesReachTheTableAndTheResult();
    void advanceEditsReachTheAdvancedColumn();
    void showingFillsFromTheTableAndClearsTheResult();
};

// count is the length of the list, so the valid entries run from 0 to count - 1. The text is read
// as a real number, rounded, and only then held against that range, which the rows near both ends
// show.
void TestTriggerChoices::entryIndex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");  // -1: names no entry
    QTest::newRow("first") << "0" << 4 << 0;
    QTest::newRow("last") << "3" << 4 << 3;
    QTest::newRow("blanks around") << " 2 " << 4 << 2;
    QTest::newRow("a real number") << "2.0" << 4 << 2;
    QTest::newRow("a half rounds to even, up") << "1.5" << 4 << 2;
    // Together with the row before, this pins the rounding: plain truncation would turn 1.5 into
    // 1, and rounding halves up would turn 2.5 into 3.
    QTest::newRow("a half rounds to even, down") << "2.5" << 4 << 2;
    QTest::newRow("just below zero") << "-0.4" << 2 << 0;
    QTest::newRow("one past the end") << "4" << 4 << -1;
    // 1.6 lies below the count of 2 but rounds to 2, one past the last entry, so a check made
    // before rounding would let it through.
    QTest::newRow("rounds past the end") << "1.6" << 2 << -1;
    QTest::newRow("negative") << "-1" << 4 << -1;
    QTest::newRow("huge") << "1e300" << 4 << -1;
    QTest::newRow("infinite") << "inf" << 4 << -1;
    QTest::newRow("not a number") << "nan" << 4 << -1;
    QTest::newRow("text") << "EXT" << 4 << -1;
    QTest::newRow("decimal comma") << "1,0" << 4 << -1;
    QTest::newRow("empty") << "" << 4 << -1;
}

void TestTriggerChoices::entryIndex() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(vq::entryIndex(text, count).value_or(-1), expected);
}

// The index comes from the reply if that names an entry, else from the cell, else it is 0. A reply
// that is missing, empty or plain text is passed over without a problem; a number outside the list
// is reported. A cell gets no such leniency: once it is needed, a text that names no entry is
// reported, even an empty one.
void TestTriggerChoices::pickEntry_data() {
    QTest::addColumn<std::optional<QString>>("reply");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("problems");
    const QString badReply = QStringLiteral(
        "Reply \"7\" to :TRIG:SOUR? names no entry of its list (0 to 3); the table's value is shown");
    const auto badCell = [](const char* cell) {
        return QStringLiteral(
                   "Cell (2, 8) holds \"%1\", which names no entry of its list (0 to 3); the first "
                   "entry is shown")
            .arg(QLatin1String(cell));
    };
    using Reply = std::optional<QString>;
    QTest::newRow("the reply names an entry") << Reply("2") << "1" << 2 << QStringList();
    QTest::newRow("no reply: the table") << Reply("") << "3" << 3 << QStringList();
    QTest::newRow("text: the table") << Reply("Auto") << "1" << 1 << QStringList();
    QTest::newRow("not asked: the table") << Reply() << "1" << 1 << QStringList();
    QTest::newRow("out of range: the table") << Reply("7") << "1" << 1 << QStringList{badReply};
    QTest::newRow("unusable cell: the first") << Reply("") << "x" << 0 << QStringList{badCell("x")};
    QTest::newRow("cell out of range: the first") << Reply() << "9" << 0 << QStringList{badCell("9")};
    // The problems come in the order they are met, reply first and cell second, and the comparison
    // in the test depends on it.
    QTest::newRow("both unusable") << Reply("7") << "" << 0 << QStringList{badReply, badCell("")};
}

void TestTriggerChoices::pickEntry() {
    QFETCH(std::optional<QString>, reply);
    QFETCH(QString, cell);
    QFETCH(int, index);
    QFETCH(QStringList, problems);
    SettingsTable table;
    table.setCell(2, kTrig, cell);
    const vq::EntryPick pick = vq::pickEntry(reply, QStringLiteral(":TRIG:SOUR?"), table, 2, kTrig, 4);
    QCOMPARE(pick.index, index);
    QCOMPARE(pick.problems, problems);
}

void TestTriggerChoices::everyChoiceWritesItsCell() {
    SettingsTable table = vq::shippedDefaults();
    vq::TrigChoices choices(table);
    // Each list gets a different number so that a swapped row would show: list 0 writes 5 into row
    // 2, list 5 writes 0 into row 7. Some of these numbers lie past the real lists, as listChosen
    // stores the index it is given.
    for (int k = 0; k < 6; ++k) choices.listChosen(k, 5 - k, QStringLiteral("x"));
    QCOMPARE(column(table, kTrig, 2, 7), (QStringList{"5", "4", "3", "2", "1", "0"}));
    choices.advListChosen(0, 2);
    choices.advListChosen(1, 1);
    for (int j = 0; j < 3; ++j) choices.advTextChanged(j, QStringLiteral("t%1").arg(j));
    QCOMPARE(column(table, kAdv, 2, 6), (QStringList{"2", "1", "t0", "t1", "t2"}));
    // Names and counts are left alone.
    QCOMPARE(column(table, kTrig, 0, 1), (QStringList{"Trigger", "6"}));
    QCOMPARE(column(table, kAdv, 0, 1), (QStringList{"TrigAdvance", "5"}));
}

// TrigMode and the frame follow the text passed with the choice, not the index. A choice in list 3
// answers Keep, yet still sets TrigMode back to 1, so after it the frame may be up while TrigMode
// reads 1.
void TestTriggerChoices::advanceTextDecidesModeAndFrame() {
    using Frame = vq::TrigChoices::Frame;
    SettingsTable table = vq::shippedDefaults();
    vq::TrigChoices choices(table);
    QCOMPARE(choices.TrigMode(), qint16(1));
    QCOMPARE(choices.listChosen(1, 2, QStringLiteral("Advance")), Frame::Show);
    QCOMPARE(choices.TrigMode(), qint16(2));
    QCOMPARE(table.cell(3, kTrig), QStringLiteral("2"));
    // Another list chosen afterwards: the result is "1" again, the frame stays.
    QCOMPARE(choices.listChosen(3, 0, QStringLiteral("AC")), Frame::Keep);
    QCOMPARE(choices.TrigMode(), qint16(1));
    QCOMPARE(choices.listChosen(1, 2, QStringLiteral("Advance")), Frame::Show);
    QCOMPARE(choices.listChosen(1, 1, QStringLiteral("Auto")), Frame::Hide);
    QCOMPARE(choices.TrigMode(), qint16(1));
    // Only the exact text counts.
    QCOMPARE(choices.listChosen(1, 1, QStringLiteral("advance")), Frame::Hide);
}

void TestTriggerChoices::windowHoldsTheDesignedLists() {
    SettingsTable table = vq::shippedDefaults();
    vq::FrmTrig w(table);
    QCOMPARE(w.objectName(), QStringLiteral("frmTrig"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Trigger"));
    QVERIFY(w.isModal());
    // One row per list in the order built below: the six trigger lists, then the two advanced
    // ones. The blank at the end of "Event " is part of the entry, and the comparison is exact.
    const QList<QStringList> expected{{"1", "2", "EXT", "Line"},
                                      {"Auto Level", "Auto", "Normal", "Single"},
                                      {"+", "-"},
                                      {"AC", "DC"},
                                      {"Off", "LF", "HF"},
                                      {"Off", "On"},
                                      {"TTL", "ECL", "USR"},
                                      {"Time", "Event "}};
    QList<QComboBox*> lists(w.cbTrig.begin(), w.cbTrig.end());
    lists << w.cbTrigAdv[0] << w.cbTrigAdv[1];
    for (int i = 0; i < lists.size(); ++i) {
        QStringList entries;
        for (int e = 0; e < lists[i]->count(); ++e) entries << lists[i]->itemText(e);
        QCOMPARE(entries, expected[i]);
        QCOMPARE(lists[i]->objectName(), QString::fromLatin1(i < 6 ? "cbTrig" : "cbTrigAdv"));
        QVERIFY(!lists[i]->isEditable());
    }
    QVERIFY(w.fmAdv->isHidden());
    QCOMPARE(w.fmAdv->title(), QStringLiteral("Advance"));
    for (QLineEdit* box : w.txtTrigAdv) QCOMPARE(box->objectName(), QStringLiteral("txtTrigAdv"));
    QCOMPARE(w.resultMark(), QStringLiteral("0"));
}

void TestTriggerChoices::userChoicesReachTheTableAndTheResult() {
    SettingsTable table = vq::shippedDefaults();
    vq::FrmTrig w(table);
    w.selectTrig(0, 1);
    QCOMPARE(table.cell(2, kTrig), QStringLiteral("1"));
    chooseNext(*w.cbTrig[0]);
    QCOMPARE(w.cbTrig[0]->currentText(), QStringLiteral("EXT"));
    QCOMPARE(table.cell(2, kTrig), QStringLiteral("2"));
    choosePrevious(*w.cbTrig[4]);  // already the first: nothing is chosen
    QCOMPARE(table.cell(6, kTrig), QStringLiteral("0"));
    w.cmdOK->click();
    QCOMPARE(w.resultMark(), QStringLiteral("1"));

    // "Advance" typed into Mode is no entry: the keys pick an entry of the
    // list, which the table and the dialog follow, and the frame stays hidden.
    w.show();
    w.cbTrig[1]->setFocus();
    QTest::keyClicks(w.cbTrig[1], QStringLiteral("Advance"));
    // Where the typed letters leave the list is up to QComboBox's keyboard search, so the test
    // reads the entry back and checks that text and table cell agree with it.
    const int shown = w.cbTrig[1]->currentIndex();
    QVERIFY(shown >= 0);
    QCOMPARE(w.cbTrig[1]->currentText(), vq::trigListEntries()[1].value(shown));
    QCOMPARE(table.cell(3, kTrig), QString::number(shown));
    QVERIFY(w.fmAdv->isHidden());
    QCOMPARE(w.TrigMode(), qint16(1));
    // Should the Mode list ever read "Advance" (no entry does), OK waits while an
    // advanced setting has no value: nothing would be sent for it.
    w.cbTrig[1]->addItem(QStringLiteral("Advance"));
    // setCurrentIndex emits no activated signal, so the click handler is called directly to make
    // the dialog take in the added entry.
    w.cbTrig[1]->setCurrentIndex(w.cbTrig[1]->count() - 1);
    w.cbTrig_Click(1);
    QCOMPARE(w.TrigMode(), qint16(2));
    // OK raises a message box further down; the scripted answer keeps it from waiting for a user,
    // and the object records each question for the checks.
    vq::dialogs::ScopedAnswers answers(vq::dialogs::ScopedAnswers::Kind::Message);
    answers.answerMessages([](QWidget*, const vq::dialogs::MessageQuestion&) { return true; });
    // Only the second text is a lone blank, which counts as no value. The question therefore names
    // Level alone, and OK leaves both the window and its mark as they were.
    for (int j = 0; j < 3; ++j) w.setTrigAdvText(j, j == 1 ? QStringLiteral(" ") : QStringLiteral("5"));
    const QString markBefore = w.resultMark();
    w.cmdOK->click();
    QVERIFY(w.isVisible());
    QCOMPARE(w.resultMark(), markBefore);
    QCOMPARE(answers.messageQuestions().size(), 1);
    QCOMPARE(answers.messageQuestions()[0].text,
             QStringLiteral("This advanced trigger setting needs a value:\n\nLevel :"));
    w.setTrigAdvText(1, QStringLiteral("0.5"));
    w.cmdOK->click();
    QCOMPARE(w.resultMark(), QStringLiteral("2"));
    // Still the one question from before: with 0.5 filled in, OK goes through without asking and
    // its mark takes over TrigMode's 2.
    QCOMPARE(answers.messageQuestions().size(), 1);
    w.cbTrig[1]->removeItem(w.cbTrig[1]->count() - 1);
    w.cbTrig[1]->setCurrentIndex(shown);
    w.cbTrig_Click(1);
    chooseNext(*w.cbTrig[5]);
    QCOMPARE(table.cell(7, kTrig), QStringLiteral("1"));
    w.cmdOK->click();
    QCOMPARE(w.resultMark(), QStringLiteral("1"));
    w.cmdCancel->click();
    QCOMPARE(w.resultMark(), QStringLiteral("0"));
    // Cancel leaves the choices in the table.
    QCOMPARE(column(table, kTrig, 2, 7), (QStringList{"2", QString::number(shown), "0", "1", "0", "1"}));
}

void TestTriggerChoices::advanceEditsReachTheAdvancedColumn() {
    SettingsTable table = vq::shippedDefaults();
    vq::FrmTrig w(table);
    chooseNext(*w.cbTrigAdv[0]);
    chooseNext(*w.cbTrigAdv[0]);
    chooseNext(*w.cbTrigAdv[1]);
    w.txtTrigAdv[0]->clear();
    QTest::keyClicks(w.txtTrigAdv[0], QStringLiteral("12"));
    w.txtTrigAdv[1]->selectAll();
    // A "," would split the cell in two when the setup file is read back.
    QTest::keyClicks(w.txtTrigAdv[1], QStringLiteral("0,25"));
    w.setTrigAdvText(2, QStringLiteral("1E-3"));
    // Just the comma is dropped; the digits typed around it stay, so "0,25" becomes "025" in the
    // box and in the cell.
    QCOMPARE(w.txtTrigAdv[1]->text(), QStringLiteral("025"));
    QCOMPARE(column(table, kAdv, 2, 6), (QStringList{"2", "1", "12", "025", "1E-3"}));
    w.selectTrigAdv(1, 0);
    QCOMPARE(table.cell(3, kAdv), QStringLiteral("0"));
}

void TestTriggerChoices::showingFillsFromTheTableAndClearsTheResult() {
    vq::test::LogCapture log;
    SettingsTable table = vq::shippedDefaults();
    vq::FrmTrig w(table);
    // OK comes first so that the mark is "1"; otherwise the "0" checked after showing would prove
    // nothing.
    w.cmdOK->click();
    QCOMPARE(w.resultMark(), QStringLiteral("1"));

    // These go straight into the table after the window was built, so only a fresh fill on show
    // can bring them in. The 9 for Mode lies outside 0 to 3; the other five name entries of their
    // lists.
    const QStringList stored{"3", "9", "1", "0", "2", "1"};
    for (int k = 0; k < 6; ++k) table.setCell(k + 2, kTrig, stored[k]);
    w.show();
    QList<int> shown;
    for (QComboBox* list : w.cbTrig) shown << list->currentIndex();
    w.hide();
    QCOMPARE(shown, (QList<int>{3, 0, 1, 0, 2, 1}));
    QCOMPARE(w.resultMark(), QStringLiteral("0"));
    QCOMPARE(w.TrigMode(), qint16(1));
    QVERIFY(w.fmAdv->isHidden());
    // The Mode cell named no entry: logged, and the list and the table take its first entry.
    QCOMPARE(log.messages(),
             QStringList{"cmdTrig_Click : Cell (3, 8) holds \"9\", which names no entry of its "
                         "list (0 to 3); the first entry is shown"});
    QCOMPARE(table.cell(3, kTrig), QStringLiteral("0"));
}

QTEST_MAIN(TestTriggerChoices)
#include "test_trigger_choices.moc"
