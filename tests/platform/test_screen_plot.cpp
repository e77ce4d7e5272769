// The live screen's paint buffers: whatever they keep and however they keep
// it, the widget shows what a plain QCustomPlot of the same content shows.

#include "platform/screen_plot.h"

#include <QScreen>
#include <QtTest>

#include <cmath>

using vq::ScreenPlot;

namespace {

const QColor kBackground(28, 30, 34);

struct Content {
    bool captions = false;
    bool trace = false;
    bool cursor = false;
    QColor background = kBackground;
};

// Axes on three sides, a trace on a buffered layer of its own, and a dashed
// cursor with its label on a layer above the trace, as the graph has them.
void fill(QCustomPlot& plot, const Content& c) {
    if (auto* screen = dynamic_cast<ScreenPlot*>(&plot))
        screen->setBackgroundColor(c.background);
    else {
        plot.setBackground(QBrush(c.background));
        // What lies beneath a background that is not opaque is painted first, as the screen does.
        plot.setAttribute(Qt::WA_OpaquePaintEvent, c.background.alpha() == 255);
    }
    plot.axisRect()->setBackground(QBrush(QColor(4, 10, 8)));
    plot.yAxis2->setVisible(true);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis, plot.yAxis2}) {
        axis->setRange(-250, 250);
        axis->setTickLabels(false);
        axis->setTickLength(5, 0);
        axis->setBasePen(QPen(QColor(150, 160, 155)));
        axis->setTickPen(QPen(QColor(150, 160, 155)));
        axis->grid()->setPen(QPen(QColor(95, 105, 100), 0, Qt::DotLine));
        if (c.captions) {
            axis->setLabel(QStringLiteral("Volts 2.00 V/div"));
            axis->setLabelColor(QColor(220, 220, 220));
        }
    }
    plot.addLayer(QStringLiteral("trace"), plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    plot.layer(QStringLiteral("trace"))->setMode(QCPLayer::lmBuffered);
    plot.addLayer(QStringLiteral("cursors"), plot.layer(QStringLiteral("trace")), QCustomPlot::limAbove);
    if (c.trace) {
        QCPGraph* graph = plot.addGraph();
        graph->setLayer(QStringLiteral("trace"));
        graph->setPen(QPen(QColor(255, 235, 0), 2));
        QVector<double> x(500), y(500);
        for (int i = 0; i < 500; ++i) {
            x[i] = i - 250;
            y[i] = 240 * std::sin(i / 30.0);  // crosses the ticks at the top and bottom edges
        }
        graph->setData(x, y);
    }
    if (c.cursor) {
        auto* line = new QCPItemStraightLine(&plot);
        line->setLayer(QStringLiteral("cursors"));
        line->setPen(QPen(QColor(255, 110, 110), 1, Qt::DashLine));
        line->point1->setCoords(37, -250);
        line->point2->setCoords(37, 250);
        auto* label = new QCPItemText(&plot);
        label->setLayer(QStringLiteral("cursors"));
        label->setText(QStringLiteral("1"));
        label->setColor(QColor(255, 110, 110));
        label->position->setCoords(37, 180);
    }
}

QImage onScreen(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage shown(QCustomPlot& plot, const Content& c, const QSize& size) {
    fill(plot, c);
    plot.resize(size);
    plot.show();
    if (!QTest::qWaitForWindowExposed(&plot)) return {};
    plot.replot(QCustomPlot::rpImmediateRefresh);
    QCoreApplication::processEvents();
    return onScreen(plot);
}

}  // namespace

Q_DECLARE_METATYPE(Content)

class TestScreenPlot : public QObject {
    Q_OBJECT
private slots:
    void showsWhatAPlainPlotShows_data() {
        QTest::addColumn<Content>("content");
        QTest::addColumn<QSize>("size");
        QTest::newRow("axes alone") << Content{} << QSize(640, 400);
        QTest::newRow("captions") << Content{true, false, false} << QSize(640, 400);
        QTest::newRow("a trace over the ticks") << Content{true, true, false} << QSize(640, 400);
        QTest::newRow("a cursor above the trace") << Content{true, true, true} << QSize(640, 400);
        QTest::newRow("sizes off the tile grid") << Content{true, true, true} << QSize(517, 299);
        QTest::newRow("a background that is not opaque")
            << Content{true, true, true, QColor(28, 30, 34, 128)} << QSize(640, 400);
    }

    void showsWhatAPlainPlotShows() {
        QFETCH(Content, content);
        QFETCH(QSize, size);
        QCustomPlot plain;
        ScreenPlot screen;
        const QImage expected = shown(plain, content, size);
        const QImage actual = shown(screen, content, size);
        QVERIFY(!expected.isNull());
        QCOMPARE(actual, expected);

        // Packed once still, the buffers show the same; so does a redraw of
        // the trace alone, and repaints of parts that cut through what they kept.
        QTRY_VERIFY(screen.buffersPacked());
        screen.repaint();
        QCOMPARE(onScreen(screen), expected);
        screen.replotLayer(screen.layer(QStringLiteral("trace")), screen.rect());
        QCoreApplication::processEvents();
        QCOMPARE(onScreen(screen), expected);
        screen.repaint(QRect(13, 7, size.width() - 29, size.height() / 3));
        screen.repaint(QRect(size.width() - 9, size.height() - 41, 9, 41));
        QCOMPARE(onScreen(screen), expected);

        // A full replot draws them whole again, and they are packed again.
        screen.replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(!screen.buffersPacked());
        QCOMPARE(onScreen(screen), expected);
        screen.packBuffers();
        QVERIFY(screen.buffersPacked());
        screen.repaint();
        QCOMPARE(onScreen(screen), expected);
    }
};

QTEST_MAIN(TestScreenPlot)
#include "test_screen_plot.moc"
