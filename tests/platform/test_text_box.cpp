// The message box: exact text, rows wrapped at whole characters, copy.

#include "platform/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QtTest>

using vq::TextBox;

// The cases give a vq::TextBox text and compare what comes back: the text itself, its rows, the
// clipboard or pictures of the box. Each builds boxes of its own, so no state passes between them.
// How text is cut into rows depends on columns(), which follows the box's width, so size and
// exposure come before the checks that rely on it. The picture cases compare whole images, so a
// difference in any pixel fails them. The last case gets its texts from the _data slot of the same
// name.
class TestTextBox : public QObject {
    Q_OBJECT
private slots:
    void keepsTextExactlyAndWrapsLongLines();
    void lineEndsStartRows();
    void copyTakesTheWholeText();
    void rowsOfNumbersLookAsOtherText();
    void newTextOnScreenMatchesAFreshBox_data();
    void newTextOnScreenMatchesAFreshBox();
};

void TestTextBox::keepsTextExactlyAndWrapsLongLines() {
    TextBox box;
    box.resize(300, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const int width = box.columns();
    QVERIFY(width > 5);
    QString line;
    // k % 50 - 25 runs from -25 to 24, so fields differ in length and rows break inside numbers
    // too: k = 0 adds ",-25", k = 25 adds ",0".
    for (int k = 0; k < 500; ++k) line += QStringLiteral(",%1").arg(k % 50 - 25);
    const QString text = QStringLiteral("1") + line + QStringLiteral("\r\n");
    box.setPlainText(text);
    QCOMPARE(box.toPlainText(), text);
    const QStringList rows = box.rows();
    // Joined with nothing between them, the rows give the text less its final \r\n: wrapping loses
    // no character, and a closing line end opens no empty row.
    QCOMPARE(rows.join(QString()), text.chopped(2));
    for (int i = 0; i + 1 < rows.size(); ++i) QCOMPARE(rows[i].size(), width);
    QVERIFY(rows.last().size() <= width);

    box.resize(600, 80);
    // The column count may follow only once the resize has been handled, so this check is retried.
    QTRY_VERIFY(box.columns() > width);
    QVERIFY(box.rows().size() < rows.size());
}

void TestTextBox::lineEndsStartRows() {
    TextBox box;
    box.resize(400, 80);
    // \r\n is one line end, but a lone \n or \r ends a row as well. Two ends in a row leave one
    // empty row, and empty text still has one.
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        box.setPlainText(QString::fromLatin1(c.text));
        QCOMPARE(box.rows(), c.rows);
    }
    box.setPlainText(QStringLiteral("first"));
    box.appendPlainText(QStringLiteral("second"));
    QCOMPARE(box.toPlainText(), QStringLiteral("first\r\nsecond"));
    box.clear();
    QVERIFY(box.toPlainText().isEmpty());
}

void TestTextBox::copyTakesTheWholeText() {
    TextBox box;
    box.setPlainText(QStringLiteral("1,25,15\r\n"));
    box.show();
    box.setFocus();
    QTest::keySequence(&box, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1,25,15\r\n"));
}

// Rows of a trace's numbers are drawn from glyphs looked up once; a row that
// also holds a space goes through the text layout. Both must look the same.
void TestTextBox::rowsOfNumbersLookAsOtherText() {
    TextBox box;
    box.resize(400, 120);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QString numbers, spaced;
    for (int line = 0; line < 6; ++line) {
        QString row = QString::number(line + 1);
        for (int k = 0; k < 8; ++k) row += QStringLiteral(",%1").arg((line * 37 + k * 53) % 301 - 150);
        // The row must be shorter than the box is wide, so that the space added below fits too and
        // wraps nothing.
        QVERIFY(row.size() < box.columns());
        numbers += row + QStringLiteral("\r\n");
        spaced += row + QStringLiteral(" \r\n");
    }
    box.setPlainText(numbers);
    const QImage fast = box.grab().toImage();
    box.setPlainText(spaced);
    QCOMPARE(box.rows().size(), 6);
    QCOMPARE(fast, box.grab().toImage());
    box.clear();
    // Without this, the comparison above could also hold between two blank pictures.
    QVERIFY(fast != box.grab().toImage());
}

namespace {

// arg(i) fills all three places at once: row 7 is "7,-7,7".
QString numberedRows(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("%1,-%1,%1\r\n").arg(i);
    return text;
}

}  // namespace

void TestTextBox::newTextOnScreenMatchesAFreshBox_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("looksDifferent");
    QTest::newRow("some rows change") << QStringLiteral("1,2,3\r\n-40,50,60\r\n7,8\r\n9,9,9,9\r\n")
                                      << QStringLiteral("1,2,3\r\n-40,51,60\r\n7,8\r\n9\r\n") << true;
    // The scroll bar is drawn again only when its handle or ends change.
    QTest::newRow("scroll bar appears") << numberedRows(3) << numberedRows(12) << true;
    QTest::newRow("handle shrinks") << numberedRows(12) << numberedRows(40) << true;
    QTest::newRow("handle grows") << numberedRows(40) << numberedRows(9) << true;
    // The added row lies below the view and the handle keeps its drawn size, so the picture must
    // stay the same.
    QTest::newRow("a row more") << numberedRows(40) << numberedRows(41) << false;
    QTest::newRow("scroll bar goes") << numberedRows(40) << numberedRows(2) << true;
}

// Only what changed is drawn again; the screen must then show what a box
// given the new text at once shows.
void TestTextBox::newTextOnScreenMatchesAFreshBox() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, looksDifferent);
    // Taken from the screen, because QWidget::grab() would paint the box anew and hide any part
    // left stale.
    const auto onScreen = [](TextBox& box) { return box.screen()->grabWindow(box.winId()).toImage(); };
    TextBox box;
    box.resize(300, 90);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPlainText(before);
    // The first text must be painted before the second is set; otherwise one repaint could cover
    // both and no partial update would happen.
    QCoreApplication::processEvents();
    const QImage shownBefore = onScreen(box);
    box.setPlainText(after);
    QCoreApplication::processEvents();
    const QImage shownAfter = onScreen(box);

    // Given its text before it is shown, the fresh box is drawn whole.
    TextBox fresh;
    fresh.resize(box.size());
    fresh.setPlainText(after);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCoreApplication::processEvents();
    QCOMPARE(shownAfter, onScreen(fresh));
    QCOMPARE(shownAfter != shownBefore, looksDifferent);
}

QTEST_MAIN(TestTextBox)
#include "test_text_box.moc"
