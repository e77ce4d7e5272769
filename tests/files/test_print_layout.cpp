// Where the printout puts the graph and its texts, as fractions of the page.
#include "files/print_layout.h"

#include <QtTest>

using vq::PrintLayout;

class TestPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void elementsSitAtTheirFractions_data();
    void elementsSitAtTheirFractions();
};

void TestPrintLayout::elementsSitAtTheirFractions_data() {
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QPointF>("channel1");
    QTest::addColumn<QPointF>("channel2");
    QTest::addColumn<QPointF>("time");
    QTest::addColumn<QPointF>("title");
    QTest::addColumn<QPointF>("dateTime");
    // The picture spans x 1 000 to 9 000 and y 750 to 6 375; the first caption starts below it, at (800, 6
    // 525).
    QTest::newRow("10 000 x 7 500 units, landscape")
        << QSizeF(10000, 7500) << QRectF(QPointF(1000, 750), QPointF(9000, 6375)) << QPointF(800, 6525)
        << QPointF(800, 6825) << QPointF(800, 7125) << QPointF(1800, 225) << QPointF(8000, 7125);
    QTest::newRow("A4 portrait at 600 dpi")
        << QSizeF(4961, 7016) << QRectF(496.1, 701.6, 3968.8, 5262) << QPointF(396.88, 6103.92)
        << QPointF(396.88, 6384.56) << QPointF(396.88, 6665.2) << QPointF(892.98, 210.48)
        << QPointF(3968.8, 6665.2);
}

void TestPrintLayout::elementsSitAtTheirFractions() {
    QFETCH(QSizeF, page);
    const PrintLayout layout = vq::printLayout(page);
    QTEST(layout.picture, "picture");
    QTEST(layout.channel1, "channel1");
    QTEST(layout.channel2, "channel2");
    QTEST(layout.time, "time");
    QTEST(layout.title, "title");
    QTEST(layout.dateTime, "dateTime");
    // No text line starts inside the picture, where the graph's axis would cross it.
    for (const QPointF& line : {layout.channel1, layout.channel2, layout.time, layout.dateTime})
        QVERIFY(line.y() > layout.picture.bottom());
}

// No application object is created, as the test handles plain sizes and points.
QTEST_APPLESS_MAIN(TestPrintLayout)
#include "test_print_layout.moc"
