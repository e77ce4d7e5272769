// The status label: whatever changed in its text, the screen shows what a
// label given the new text at once shows, over what its parent paints
// beneath it; the text's ink lies where drawing it whole puts it; a changed
// digit repaints its neighbourhood only; the label keeps room for the widest
// digits and says when it needs more.

#include "platform/status_label.h"

#include <QAccessible>
#include <QPainter>
#include <QScreen>
#include <QtTest>

using vq::StatusLabel;

namespace {

// A parent whose paint differs from column to column and row to row (bands
// of colour, exact in any part painted alone), so that a label painting the
// wrong copy of it shows.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int x = 0; x < width(); x += 3)
            for (int y = 0; y < height(); y += 4)
                p.fillRect(x, y, 3, 4, QColor(200 + x % 41, 220 + y % 23, 255 - x % 37));
    }
};

// A backdrop with a label on it at `at`, wide enough for every text here.
struct Host {
    Backdrop window;
    StatusLabel* label = new StatusLabel(&window);
    explicit Host(QPoint at = {7, 5}) {
        window.resize(460, 34);
        label->setGeometry(QRect(at, QSize(420, label->sizeHint().height())));
    }
    QImage onScreen() const { return window.screen()->grabWindow(window.winId()).toImage(); }
};

void show(Host& host) {
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QCoreApplication::processEvents();
}

// Where `image` differs from `plain`: the bounding box of the ink drawn on it.
QRect inkBox(const QImage& image, const QImage& plain) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != plain.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

class TestStatusLabel : public QObject {
    Q_OBJECT
private slots:
    void newTextOnScreenMatchesAFreshLabel_data();
    void newTextOnScreenMatchesAFreshLabel();
    void inkLiesWhereTheWholeTextPutsIt();
    void aChangedDigitRepaintsItsNeighbourhoodOnly();
    void keepsRoomForTheWidestDigits();
    void readsAsItsText();
};

void TestStatusLabel::newTextOnScreenMatchesAFreshLabel_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QPoint>("moveBy");
    QTest::addColumn<int>("pointSize");  // the font's after the change; 0 as it was
    const QString arabic = QString::fromUtf8("تسجيل 0:01:23، 57 كتلة، 58.4 kB");
    QTest::newRow("a digit") << "REC 0:01:23, 57 blocks, 58.4 kB"
                             << "REC 0:01:24, 57 blocks, 58.4 kB" << QPoint() << 0;
    QTest::newRow("digits carry") << "REC 0:00:59, 99 blocks, 99.9 kB"
                                  << "REC 0:01:00, 100 blocks, 100.0 kB" << QPoint() << 0;
    QTest::newRow("shorter") << "REC 0:00:09, 9 blocks, 999.9 kB"
                             << "REC 0:00:10, 10 blocks, 1.0 MB" << QPoint() << 0;
    QTest::newRow("other words") << "REC 0:00:01, 1 blocks, 1.0 kB"
                                 << QString::fromUtf8("ЗАП 0:00:01, блоков: 1, 1.0 kB") << QPoint() << 0;
    QTest::newRow("to right to left") << "REC 0:01:23, 57 blocks, 58.4 kB" << arabic << QPoint() << 0;
    QTest::newRow("from right to left") << arabic << "REC 0:01:23, 57 blocks, 58.4 kB" << QPoint() << 0;
    QTest::newRow("emptied") << "REC 0:01:23, 57 blocks, 58.4 kB" << QString() << QPoint() << 0;
    QTest::newRow("moved") << "REC 0:01:23, 57 blocks, 58.4 kB"
                           << "REC 0:01:24, 58 blocks, 59.4 kB" << QPoint(13, 2) << 0;
    QTest::newRow("another font") << "REC 0:01:23, 57 blocks, 58.4 kB"
                                  << "REC 0:01:24, 58 blocks, 59.4 kB" << QPoint() << 13;
}

// Only what changed is drawn again, over a copy of the parent's paint.
void TestStatusLabel::newTextOnScreenMatchesAFreshLabel() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QPoint, moveBy);
    QFETCH(int, pointSize);
    Host host;
    show(host);
    host.label->setText(before);
    QCoreApplication::processEvents();
    const QImage shownBefore = host.onScreen();
    if (pointSize) {
        QFont font = host.label->font();
        font.setPointSize(pointSize);
        host.label->setFont(font);
    }
    host.label->move(host.label->pos() + moveBy);
    host.label->setText(after);
    QCoreApplication::processEvents();
    const QImage shownAfter = host.onScreen();
    QVERIFY(shownAfter != shownBefore);

    // Given its text before it is shown, the fresh label is drawn whole.
    Host fresh(host.label->pos());
    fresh.label->setFont(host.label->font());
    fresh.label->resize(host.label->size());
    fresh.label->setText(after);
    show(fresh);
    QCOMPARE(shownAfter, fresh.onScreen());
}

// The pieces drawn from their glyphs stand where the text drawn whole stands:
// the same rows of ink, the same columns give or take a pixel at each end.
void TestStatusLabel::inkLiesWhereTheWholeTextPutsIt() {
    const QString text = QStringLiteral("REC 12:34:56, 7890 blocks, 123.4 kB");
    Host empty, shown;
    shown.label->setText(text);
    show(empty);
    show(shown);
    const QImage plain = empty.onScreen();
    const QImage drawn = shown.onScreen();

    QImage whole = plain.copy();
    {
        QPainter p(&whole);
        p.setFont(shown.label->font());
        p.setPen(shown.label->palette().color(shown.label->foregroundRole()));
        const QFontMetricsF m(shown.label->font());
        const QRect at = shown.label->geometry();
        const double baseline =
            at.top() + std::round((at.height() - m.height()) / 2.0) + std::round(m.ascent());
        p.drawText(QPointF(at.left(), baseline), text);
    }
    const QRect ink = inkBox(drawn, plain);
    const QRect expected = inkBox(whole, plain);
    QVERIFY(!ink.isEmpty());
    QCOMPARE(ink.top(), expected.top());
    QCOMPARE(ink.bottom(), expected.bottom());
    QVERIFY2(std::abs(ink.left() - expected.left()) <= 1 && std::abs(ink.right() - expected.right()) <= 1,
             qPrintable(QStringLiteral("ink %1..%2, drawn whole %3..%4")
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(expected.left())
                            .arg(expected.right())));
}

// The seconds' last digit changes: the paint covers it and what its ink may
// touch, a small part of the label.
void TestStatusLabel::aChangedDigitRepaintsItsNeighbourhoodOnly() {
    Host host;
    host.label->setText(QStringLiteral("REC 0:01:23, 57 blocks, 58.4 kB"));
    show(host);
    struct PaintWatch : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } watch;
    host.label->installEventFilter(&watch);
    host.label->setText(QStringLiteral("REC 0:01:24, 57 blocks, 58.4 kB"));
    QCoreApplication::processEvents();
    QVERIFY(!watch.painted.isEmpty());
    const int digit = QFontMetrics(host.label->font()).horizontalAdvance(QLatin1Char('8'));
    QVERIFY2(watch.painted.boundingRect().width() <= 3 * digit + 8,
             qPrintable(QStringLiteral("painted %1 pixels wide").arg(watch.painted.boundingRect().width())));
}

// Room for a number is room for its widest digits: the label asks for more
// only when a number gains a digit, and never gives room back.
void TestStatusLabel::keepsRoomForTheWidestDigits() {
    StatusLabel label;
    label.resize(0, 0);  // not yet placed
    const auto set = [&label](const QString& text) {
        const bool grew = label.setText(text);
        if (grew) label.resize(label.sizeHint());  // as its parent's layout would
        return grew;
    };
    QVERIFY(set(QStringLiteral("REC 0:00:01, 1 blocks")));
    const QSize first = label.sizeHint();
    QVERIFY(!set(QStringLiteral("REC 0:00:08, 8 blocks")));
    QVERIFY(!set(QStringLiteral("REC 0:00:00, 0 blocks")));
    QCOMPARE(label.sizeHint(), first);
    const QFontMetricsF metrics(label.font());
    for (char d = '0'; d <= '9'; ++d) {
        const QString widest = QStringLiteral("REC 0:00:0%1, %1 blocks").arg(QLatin1Char(d));
        QVERIFY2(metrics.horizontalAdvance(widest) <= first.width() + 1, qPrintable(widest));
    }
    QVERIFY(set(QStringLiteral("REC 0:00:10, 10 blocks")));
    QVERIFY(label.sizeHint().width() > first.width());
    QVERIFY(!set(QStringLiteral("REC 0:00:11, 1 blocks")));
    QVERIFY(label.sizeHint().width() > first.width());
    QVERIFY(!set(label.text()));
}

void TestStatusLabel::readsAsItsText() {
    StatusLabel label;
    label.setText(QStringLiteral("REC 0:00:05, 4 blocks, 58.4 kB"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QCOMPARE(face->text(QAccessible::Name), label.text());
}

QTEST_MAIN(TestStatusLabel)
#include "test_status_label.moc"
