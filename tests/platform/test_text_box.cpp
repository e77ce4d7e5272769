// The message box: exact text, rows wrapped at whole characters, copy.

#include "platform/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QtTest>

using vq::TextBox;

class TestTextBox : public QObject {
    Q_OBJECT
private slots:
    void keepsTextExactlyAndWrapsLongLines_data();
    void keepsTextExactlyAndWrapsLongLines();
    void lineEndsStartRows();
    void copyTakesTheWholeText();
    void rowsOfNumbersLookAsOtherText();
    void newTextOnScreenMatchesAFreshBox_data();
    void newTextOnScreenMatchesAFreshBox();
    void keptRowsLookAsRowsDrawnAfresh();
    void keptRowsFollowTheBoxsLook_data();
    void keptRowsFollowTheBoxsLook();
};

namespace {

// Rows wrapped from one long line fill the room: each row's text fits as
// drawn, and its characters side by side with the next row's first would not.
QStringList overfullRows(const TextBox& box, const QStringList& rows) {
    const QFontMetricsF metrics(box.font());
    const auto sideBySide = [&](const QString& text) {
        double sum = 0.0;
        for (const QChar c : text) sum += metrics.horizontalAdvance(c);
        return sum;
    };
    QStringList faults;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double width = metrics.horizontalAdvance(rows[i]);
        const bool last = i + 1 == rows.size();
        const double next = last ? 0.0 : sideBySide(rows[i] + rows[i + 1].front());
        if (width > box.rowRoom() || (!last && next <= box.rowRoom()))
            faults << QStringLiteral("row %1: %2 px, %3 with the next in %4")
                          .arg(i)
                          .arg(width)
                          .arg(next)
                          .arg(box.rowRoom());
    }
    return faults;
}

}  // namespace

// The box's own fixed pitch font and fonts that are not truly fixed, as a
// desktop may choose for it: rows reach the right edge, never past it.
void TestTextBox::keepsTextExactlyAndWrapsLongLines_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("unit");
    QTest::newRow("fixed pitch, numbers") << QString() << QStringLiteral(",%1");
    QTest::newRow("proportional, numbers") << QStringLiteral("DejaVu Sans") << QStringLiteral(",%1");
    QTest::newRow("proportional, words") << QStringLiteral("DejaVu Sans") << QStringLiteral(" Wim%1 ill");
    QTest::newRow("wide characters") << QString() << QStringLiteral("\u6CE2\u5F62%1");
}

void TestTextBox::keepsTextExactlyAndWrapsLongLines() {
    QFETCH(QString, family);
    QFETCH(QString, unit);
    TextBox box;
    if (!family.isEmpty()) box.setFont(QFont(family, 9));
    box.resize(300, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QString line;
    for (int k = 0; k < 200; ++k) line += unit.arg(k % 50 - 25);
    const QString text = QStringLiteral("1") + line + QStringLiteral("\r\n");
    box.setPlainText(text);
    QCOMPARE(box.toPlainText(), text);
    const QStringList rows = box.rows();
    QCOMPARE(rows.join(QString()), text.chopped(2));
    QVERIFY(rows.size() > 5);
    QStringList faults = overfullRows(box, rows);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

    box.resize(600, 80);
    QTRY_VERIFY(box.rows().size() < rows.size());
    faults = overfullRows(box, box.rows());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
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
        QVERIFY(box.fontMetrics().horizontalAdvance(row + QLatin1Char(' ')) < box.rowRoom());
        numbers += row + QStringLiteral("\r\n");
        spaced += row + QStringLiteral(" \r\n");
    }
    box.setPlainText(numbers);
    const QImage fast = box.grab().toImage();
    box.setPlainText(spaced);
    QCOMPARE(box.rows().size(), 6);
    QCOMPARE(fast, box.grab().toImage());
    box.clear();
    QVERIFY(fast != box.grab().toImage());
}

namespace {

constexpr int kPage = 8;  // rows the box shows

// arg(i) fills all three places at once: row 7 is "7,-7,7".
QString numberedRows(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("%1,-%1,%1\r\n").arg(i);
    return text;
}

}  // namespace

// Texts as rows of numbers, in pages of the box's visible rows: half a page
// needs no scroll bar; the handle of two pages is half the groove, that of
// fifty pages its least length, which a row more does not change.
void TestTextBox::newTextOnScreenMatchesAFreshBox_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("pagesBefore");
    QTest::addColumn<double>("pagesAfter");
    QTest::addColumn<bool>("looksDifferent");
    QTest::newRow("some rows change")
        << QStringLiteral("1,2,3\r\n-40,50,60\r\n7,8\r\n9,9,9,9\r\n")
        << QStringLiteral("1,2,3\r\n-40,51,60\r\n7,8\r\n9\r\n") << 0.0 << 0.0 << true;
    // The scroll bar is drawn again only when its handle or ends change.
    QTest::newRow("scroll bar appears") << QString() << QString() << 0.5 << 2.0 << true;
    QTest::newRow("handle shrinks") << QString() << QString() << 2.0 << 50.0 << true;
    QTest::newRow("handle grows") << QString() << QString() << 50.0 << 2.0 << true;
    QTest::newRow("a row more") << QString() << QString() << 50.0 << 50.0 + 1.0 / kPage << false;
    QTest::newRow("scroll bar goes") << QString() << QString() << 50.0 << 0.5 << true;
}

// Only what changed is drawn again; the screen must then show what a box
// given the new text at once shows.
void TestTextBox::newTextOnScreenMatchesAFreshBox() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(double, pagesBefore);
    QFETCH(double, pagesAfter);
    QFETCH(bool, looksDifferent);
    const auto onScreen = [](TextBox& box) { return box.screen()->grabWindow(box.winId()).toImage(); };
    TextBox box;
    box.resize(300, box.sizeForCells(1, kPage).height());
    if (before.isEmpty()) before = numberedRows(int(pagesBefore * kPage));
    if (after.isEmpty()) after = numberedRows(int(pagesAfter * kPage));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPlainText(before);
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

namespace {

QImage onScreen(TextBox& box) {
    QCoreApplication::processEvents();
    return box.screen()->grabWindow(box.winId()).toImage();
}

// Rows of numbers, rows that go through the text layout and a row that wraps.
QString mixedRows(int seed) {
    QString text;
    for (int line = 0; line < 5; ++line) {
        text += QString::number(line + 1);
        for (int k = 0; k < 6; ++k)
            text += QStringLiteral(",%1").arg((seed + line * 37 + k * 53) % 301 - 150);
        text += line == 2 ? QStringLiteral(" mV \u00b5s \u4e2d\r\n") : QStringLiteral("\r\n");
    }
    return text + QString(90, QLatin1Char('7'));
}

}  // namespace

// Rows on a plain background are drawn once and kept for when their texts come
// back; on a patterned one they are drawn straight onto the box each time.
// Both must look the same, the first time and every time after.
void TestTextBox::keptRowsLookAsRowsDrawnAfresh() {
    const QColor base = QApplication::palette().color(QPalette::Base);
    QPixmap tile(8, 8);
    tile.fill(base);
    TextBox kept, patterned;
    QPalette palette = patterned.palette();
    palette.setBrush(QPalette::Base, QBrush(tile));
    patterned.setPalette(palette);
    for (TextBox* box : {&kept, &patterned}) {
        box->resize(320, box->sizeForCells(1, 7).height());
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }
    for (const int seed : {0, 11, 0, 11, 0}) {
        kept.setPlainText(mixedRows(seed));
        patterned.setPlainText(mixedRows(seed));
        QCOMPARE(onScreen(kept), onScreen(patterned));
    }
    kept.clear();
    patterned.clear();
    QCOMPARE(onScreen(kept), onScreen(patterned));
}

// What the kept rows were drawn with changes: the text they show again must
// be drawn with the box's new font and colours.
void TestTextBox::keptRowsFollowTheBoxsLook_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("font") << 0;
    QTest::newRow("text colour") << 1;
    QTest::newRow("background colour") << 2;
}

void TestTextBox::keptRowsFollowTheBoxsLook() {
    QFETCH(int, change);
    const auto restyle = [change](TextBox& box) {
        QPalette palette = box.palette();
        QFont font = box.font();
        switch (change) {
            case 0:
                font.setPointSize(font.pointSize() + 3);
                box.setFont(font);
                break;
            case 1:
                palette.setColor(QPalette::Text, QColor(200, 0, 0));
                box.setPalette(palette);
                break;
            default:
                palette.setColor(QPalette::Base, QColor(0, 0, 90));
                box.setPalette(palette);
                break;
        }
    };
    TextBox box;
    box.resize(320, box.sizeForCells(1, 7).height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPlainText(mixedRows(0));
    const QImage before = onScreen(box);
    box.setPlainText(mixedRows(11));
    onScreen(box);
    restyle(box);
    box.setPlainText(mixedRows(0));
    const QImage after = onScreen(box);

    TextBox fresh;
    fresh.resize(320, fresh.sizeForCells(1, 7).height());
    restyle(fresh);
    fresh.setPlainText(mixedRows(0));
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(after, onScreen(fresh));
    QVERIFY(after != before);
}

QTEST_MAIN(TestTextBox)
#include "test_text_box.moc"
