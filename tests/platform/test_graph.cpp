/*
 * Checks a Graph widget from outside: the tests set plots, axes and cursors, then read back
 * getters, signals and painted pixels. The pixel helpers build on one another: inkIn weighs one
 * pixel, inkProfile sums the weights by row or column, and the total or the peak tells how much of
 * a line is drawn and where. The drag tests first find a cursor line in a rendered image, then
 * send mouse events to the child widget at that spot. Tests share no Graph, and those that need a
 * window on screen wait for its exposure first.
 */
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/screen_plot.h"

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numeric>

using vq::Graph;

namespace {

// The trace X positions of a live channel: -250 to 249.
QVector<double> sampleX() {
    // The length must equal that of constant(), because setPlotData throws when X and Y differ in
    // length.
    QVector<double> x(500);
    for (int i = 0; i < 500; ++i) x[i] = -250 + i;
    return x;
}

QVector<double> constant(double value) {
    return QVector<double>(500, value);
}

// Columns of the plot area along one image row, found by the area's own colour.
QPair<int, int> areaColumns(const QImage& img, int row, QColor area) {
    // Both stay -1 when no pixel matches, so the width right - left comes out as 0. The match is
    // exact, and just the first and last hits count, so a grid or cursor line between them does no
    // harm.
    int left = -1, right = -1;
    for (int x = 0; x < img.width(); ++x) {
        if (img.pixelColor(x, row) == area) {
            if (left < 0) left = x;
            right = x;
        }
    }
    return {left, right};
}

// Pixels near a colour, so that antialiased edges count too.
int countNear(const QImage& img, QColor color) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // The sum is compared before it is added, so n grows by 1 or 0. For red (255, 0, 0), a
            // pixel of (200, 30, 30) differs by 55 + 30 + 30 = 115 and counts.
            n += std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
                     std::abs(p.blue() - color.blue()) <
                 120;
        }
    return n;
}

// How much of `ink` a pixel holds over `ground`, from 0 to 1: a line that
// falls between two pixel rows counts half in each, whatever the fonts did to
// the plot area's height. Pixels of other colours (grid, captions) count nothing.
double inkIn(QColor pixel, QColor ink, QColor ground) {
    // The step from ground to ink in colour space. The two colours must differ, since its squared
    // length is the divisor below.
    const double d[3] = {ink.redF() - ground.redF(), ink.greenF() - ground.greenF(),
                         ink.blueF() - ground.blueF()};
    const double p[3] = {pixel.redF() - ground.redF(), pixel.greenF() - ground.greenF(),
                         pixel.blueF() - ground.blueF()};
    // Projects the pixel onto the ground-to-ink line: 0 is pure ground, 1 pure ink. With black
    // ground and red ink, half red (0.5, 0, 0) gives 0.5.
    const double along =
        (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double t = std::clamp(along, 0.0, 1.0);
    // Distance from that line tells a blend of the two colours from a foreign one. Mid grey over
    // black with red ink also projects to 0.5, but lies about 0.71 off the line and so counts 0.
    const double off = std::hypot(p[0] - t * d[0], p[1] - t * d[1], p[2] - t * d[2]);
    return off < 0.05 ? t : 0.0;
}

// The ink of `color` over the ground in each image row (or column).
QVector<double> inkProfile(const QImage& img, QColor color, QColor ground, Qt::Orientation along) {
    QVector<double> ink(along == Qt::Horizontal ? img.height() : img.width());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink[along == Qt::Horizontal ? y : x] += inkIn(img.pixelColor(x, y), color, ground);
    return ink;
}

double inkOf(const QImage& img, QColor color, QColor ground) {
    const QVector<double> rows = inkProfile(img, color, ground, Qt::Horizontal);
    return std::accumulate(rows.begin(), rows.end(), 0.0);
}

// Where a vertical (or horizontal) cursor line stands: the column (row) holding most of its ink.
int columnOf(const QImage& img, QColor color, QColor ground) {
    // A vertical line piles its ink into one or two columns, while other ink of that colour
    // spreads out. On a tie the leftmost column wins, and an image without such ink yields 0.
    const QVector<double> ink = inkProfile(img, color, ground, Qt::Vertical);
    return int(std::max_element(ink.begin(), ink.end()) - ink.begin());
}

int rowOf(const QImage& img, QColor color, QColor ground) {
    const QVector<double> ink = inkProfile(img, color, ground, Qt::Horizontal);
    return int(std::max_element(ink.begin(), ink.end()) - ink.begin());
}

// The graph as the window system holds it, not drawn afresh as grab() would.
QImage onScreen(QWidget& w) {
    // Reads the pixels already on display, so the widget must be shown and its pending paint
    // events handled beforehand.
    return w.screen()->grabWindow(w.winId()).toImage();
}

QString outputPath(const QString& name) {
    // The variable redirects the pictures; when it is unset they go to the temporary directory.
    // mkpath also creates missing parent directories.
    const QString dir = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + "/" + name;
}

}  // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name ending in _data. prepare() is no slot, so it is not run by itself.
class TestGraph : public QObject {
    Q_OBJECT

private:
    // A shown graph whose plot area, cursor and trace colours are told apart in pictures.
    void prepare(Graph& g) {
        // The fixed size keeps the pixel distances used by the drag tests meaningful: the plot
        // area must be wide enough for moves of 100 columns and 80 rows.
        g.resize(800, 500);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
    }

private slots:
    void plotsAreFoundByNameAndIndex_data() {
        // The column types and names here must match the QFETCH calls in the test below.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("Chan1") << "Chan1" << 1;
        QTest::newRow("Chan2") << "Chan2" << 2;
        QTest::newRow("Load1") << "Load1" << 3;
        QTest::newRow("Load2") << "Load2" << 4;
        QTest::newRow("Load3") << "Load3" << 5;
        QTest::newRow("Load4") << "Load4" << 6;
    }
    void plotsAreFoundByNameAndIndex() {
        QFETCH(QString, name);
        QFETCH(int, index);
        Graph g;
        QCOMPARE(g.plotIndex(name), index);
        QCOMPARE(g.plotName(index), name);
    }

    void unknownPlotsAndCursorsAreFailures() {
        Graph g;
        // Lookup is case-sensitive and answers 0 for an unknown name instead of throwing. That
        // works because 0 is no valid plot, as the next check shows.
        QCOMPARE(g.plotIndex("chan1"), 0);
        QCOMPARE(g.plotIndex("Triger"), 0);
        // Plots run from 1 to 6 and cursors from 1 to 2; the indices tried here lie just outside
        // those ranges. Getters and setters alike must throw.
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.plotName(0));
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.setPlotVisible(7, true));
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.plotColor(-1));
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.setCursorX(0, 1));
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.cursorY(3));
    }

    void dataRoundTrips() {
        Graph g;
        QVector<double> x = sampleX(), y(500);
        for (int i = 0; i < 500; ++i) y[i] = 120 * std::sin(i / 40.0);
        g.setPlotData(1, x, y);
        const QVector<QPointF> back = g.plotData(1);
        QCOMPARE(back.size(), 500);
        QCOMPARE(back.first(), QPointF(-250, y[0]));
        QCOMPARE(back.last(), QPointF(249, y[499]));
        QCOMPARE(back[137].y(), y[137]);

        // A second trace replaces the first one entirely.
        g.setPlotData(1, {1, 2}, {3, 4});
        QCOMPARE(g.plotData(1), (QVector<QPointF>{{1, 3}, {2, 4}}));
        // Writing plot 1 leaves plot 2 without data.
        QVERIFY(g.plotData(2).isEmpty());
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.setPlotData(1, {1, 2, 3}, {1, 2}));

        // Unsorted X is drawn in X order; a point without X is left out.
        g.setPlotData(1, {5, qQNaN(), -5, 0}, {1, 2, 3, 4});
        // The pair (NaN, 2) drops out and each Y travels with its X: (5, 1), (-5, 3), (0, 4)
        // become (-5, 3), (0, 4), (5, 1).
        QCOMPARE(g.plotData(1), (QVector<QPointF>{{-5, 3}, {0, 4}, {5, 1}}));
    }

    void yAloneIsDrawnFromTheLeftEdgeAndKeepsGaps() {
        Graph g;
        // Unlike a NaN in X, a NaN in Y keeps its point, so that the line breaks there and later
        // samples hold their places.
        QVector<double> y(500, qQNaN());
        y[0] = 7;
        y[1] = -3;
        g.setPlotData(3, y);
        const QVector<QPointF> back = g.plotData(3);
        QCOMPARE(back.size(), 500);
        // Without X, index i lands at -250 + i: index 0 at -250, index 499 at 249.
        QCOMPARE(back[0], QPointF(-250, 7));
        QCOMPARE(back[1], QPointF(-249, -3));
        QCOMPARE(back[499].x(), 249.0);
        // NaN compares unequal even to itself, so QCOMPARE against a NaN point would not express
        // this.
        QVERIFY(std::isnan(back[2].y()));
    }

    void channelsStartShownAndOverlaySlotsFree() {
        Graph g;
        QVERIFY(g.plotVisible(1));
        QVERIFY(g.plotVisible(2));
        for (int i = 3; i <= 6; ++i) QVERIFY(!g.plotVisible(i));
        g.setPlotVisible(4, true);
        g.setPlotVisible(1, false);
        QVERIFY(g.plotVisible(4));
        QVERIFY(!g.plotVisible(1));
    }

    void defaultColoursAreDistinct() {
        Graph g;
        QSet<QRgb> colours;
        // A set drops duplicates, so a size of 6 proves that no two plots share a colour.
        for (int i = 1; i <= 6; ++i) colours.insert(g.plotColor(i).rgb());
        QCOMPARE(colours.size(), 6);
        QCOMPARE(g.plotLineStyle(1), Graph::kLineSolid);
        QCOMPARE(g.plotPointStyle(1), Graph::kPointNone);
        QCOMPARE(g.plotLineWidth(1), 1.0);
    }

    void styleCodesReadBackAndDraw() {
        Graph g;
        g.resize(800, 500);
        const QColor red(255, 0, 0);
        g.setPlotColor(2, red);
        QCOMPARE(g.plotColor(2), red);
        g.setPlotData(2, sampleX(), constant(75));
        // Sets both styles on plot 2, checks that the codes read back, and returns the total red
        // ink of a fresh image. The styles stay set after the call, which the image taken further
        // down relies on.
        auto inkFor = [&](int line, int point) {
            g.setPlotLineStyle(2, line);
            g.setPlotPointStyle(2, point);
            // QCOMPARE contains a bare return, which is not allowed in a lambda that returns
            // double, so the checks sit in a void lambda of their own.
            [&] {
                QCOMPARE(g.plotLineStyle(2), line);
                QCOMPARE(g.plotPointStyle(2), point);
            }();
            return inkOf(g.image(), red, g.plotAreaColor());
        };
        const double solid = inkFor(Graph::kLineSolid, Graph::kPointNone);
        const double dotted = inkFor(Graph::kLineDotted, Graph::kPointNone);
        // An unlisted line code is accepted and reads back as 7, yet must draw just as the dotted
        // style does.
        const double otherCode = inkFor(7, Graph::kPointNone);
        const double dots = inkFor(Graph::kLineNone, Graph::kPointDot);
        const double nothing = inkFor(Graph::kLineNone, Graph::kPointNone);
        // The last inkFor call switched off both line and points, so the trace cannot hide any of
        // the plot area that is measured here.
        const QImage img = g.image();
        const auto [left, right] = areaColumns(img, img.height() / 2 + 10, g.plotAreaColor());
        const QString counts = QString("%1 %2 %3 %4 %5 across %6")
                                   .arg(solid)
                                   .arg(dotted)
                                   .arg(otherCode)
                                   .arg(dots)
                                   .arg(nothing)
                                   .arg(right - left);
        // A solid line of one pixel across the plot area.
        QVERIFY2(solid >= 0.75 * (right - left) && solid <= 1.5 * (right - left), qPrintable(counts));
        // Dots must leave real gaps without vanishing: if the solid line holds 700, between 175
        // and 525.
        QVERIFY2(dotted > solid / 4 && dotted < solid * 3 / 4, qPrintable(counts));
        QCOMPARE(otherCode, dotted);
        QVERIFY2(dots > solid / 4, qPrintable(counts));
        QCOMPARE(nothing, 0.0);
    }

    void lineWidthReadsBackAndRejectsNonsense() {
        Graph g;
        g.setPlotLineWidth(5, 1.2);
        QCOMPARE(g.plotLineWidth(5), 1.2);
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.setPlotLineWidth(5, 0));
        // NaN needs its own case, since a plain test for width <= 0 is false for it. A refused
        // width leaves the former 1.2 in place.
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.setPlotLineWidth(5, qQNaN()));
        QCOMPARE(g.plotLineWidth(5), 1.2);
    }

    void axesStartAsAGraticule() {
        Graph g;
        QCOMPARE(g.axisCaption(Graph::Axis::X), QString("Time"));
        // The drag tests count on these default ranges: 500 units across and 400 units up.
        QCOMPARE(g.axisMinimum(Graph::Axis::X), -250.0);
        QCOMPARE(g.axisMaximum(Graph::Axis::X), 250.0);
        QCOMPARE(g.axisMinimum(Graph::Axis::Y1), -200.0);
        QCOMPARE(g.axisMaximum(Graph::Axis::Y1), 200.0);
        QVERIFY(g.axisVisible(Graph::Axis::Y2));
        g.setAxisVisible(Graph::Axis::Y2, false);
        QVERIFY(!g.axisVisible(Graph::Axis::Y2));
        QVERIFY(g.axisVisible(Graph::Axis::X));

        // The runs of spaces must survive, as the caption is compared character for character.
        const QString readout = "P1 = -1.00(V)  ,  P2 = -1.50(V)        Diff V = 0.50(V)";
        g.setAxisCaption(Graph::Axis::X, readout);
        QCOMPARE(g.axisCaption(Graph::Axis::X), readout);
        g.setAxisGridColor(Graph::Axis::X, Qt::black);
        QCOMPARE(g.axisGridColor(Graph::Axis::X), QColor(Qt::black));
        QVERIFY(g.axisGridColor(Graph::Axis::Y1) != QColor(Qt::black));
    }

    void longCaptionFitsANarrowGraph_data() {
        // The caption has to be fitted both when it is set and again when the width changes; each
        // row covers one of these moments.
        QTest::addColumn<bool>("narrowedAfter");
        QTest::newRow("set on the narrow graph") << false;
        QTest::newRow("set, then the graph narrowed") << true;
    }
    void longCaptionFitsANarrowGraph() {
        QFETCH(bool, narrowedAfter);
        Graph g;
        g.resize(narrowedAfter ? 1000 : 260, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setBackgroundColor(Qt::white);
        g.setAxisCaption(Graph::Axis::X, "P1 = 0.00(msec),P2 = 2.00(msec)   Diff T = -2.00(msec)");
        if (narrowedAfter) {
            g.resize(260, 300);
            // A shown window may take its new size late, so this keeps handling events until the
            // width arrives or the wait times out.
            QTRY_COMPARE(g.width(), 260);
        }
        const QImage img = g.image();
        // The caption is the only dark ink below the plot area's bottom edge plus its ticks.
        int left = img.width(), right = -1;
        // With the starting values left = width and right = -1, a caption that is missing
        // altogether fails the right > left check instead of passing unseen.
        for (int y = img.height() - 25; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right > left);
        // Ink in the very first or last column is taken as a sign that the caption was cut off
        // there.
        QVERIFY2(left > 0 && right < img.width() - 1, qPrintable(QString("%1..%2").arg(left).arg(right)));
    }

    void cursorsKeepPositionsAndStylesWithoutNotifying() {
        Graph g;
        // The spy has to be attached before the first setter, so that the zero count at the end
        // covers them all. Moving a cursor from code stays silent, and a slot on cursorMoved can
        // therefore set positions without being called again.
        QSignalSpy moved(&g, &Graph::cursorMoved);
        g.setCursorPosition(1, 5, 5);
        g.setCursorPosition(2, 5, 5);
        QCOMPARE(g.cursorX(1), 5.0);
        QCOMPARE(g.cursorY(2), 5.0);
        // Each single-axis setter changes one coordinate of one cursor; the four reads below check
        // that the other two values stayed at 5.
        g.setCursorX(1, 0);
        g.setCursorY(2, -150);
        QCOMPARE(g.cursorX(1), 0.0);
        QCOMPARE(g.cursorY(1), 5.0);
        QCOMPARE(g.cursorX(2), 5.0);
        QCOMPARE(g.cursorY(2), -150.0);
        g.setCursorStyle(1, Graph::kCursorVertical);
        g.setCursorStyle(2, Graph::kCursorHorizontal);
        // The plain numbers pin the values behind the style constants, so that renumbering them is
        // noticed.
        QCOMPARE(g.cursorStyle(1), 2);
        QCOMPARE(g.cursorStyle(2), 6);
        QVERIFY(!g.cursorVisible(1));
        g.setCursorVisible(1, true);
        QVERIFY(g.cursorVisible(1));
        QCOMPARE(moved.count(), 0);
    }

    void draggingAVerticalCursorFollowsThePointer() {
        Graph g;
        prepare(g);
        g.setCursorStyle(1, Graph::kCursorVertical);
        g.setCursorPosition(1, 0, 5);
        g.setCursorVisible(1, true);
        g.replotNow();
        const QImage img = g.image();
        const int row = img.height() / 2;
        const auto [left, right] = areaColumns(img, row, g.plotAreaColor());
        // The cursor is found by its default colour; changing that default in Graph means changing
        // it here too.
        const int col = columnOf(img, QColor(255, 110, 110), g.plotAreaColor());
        QVERIFY(left > 0 && right > left + 400);
        // X = 0 is the middle of the -250 to 250 axis, so the line must stand midway between the
        // area's edges, give or take rounding.
        QVERIFY(std::abs(col - (left + right) / 2) <= 2);

        QSignalSpy moved(&g, &Graph::cursorMoved);
        QSignalSpy clicked(&g, &Graph::clicked);
        // The same column and row serve as a position in the graph and in the child found there,
        // which holds when the child's origin coincides with the graph's.
        QWidget* surface = g.childAt(col, row);
        QVERIFY(surface);
        // The press lands two pixels beside the line on purpose: a cursor must be grabbable from
        // close by, not just on its exact column.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(col + 2, row));
        QTest::mouseMove(surface, QPoint(col + 60, row));
        QTest::mouseMove(surface, QPoint(col + 100, row));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(col + 100, row));

        QVERIFY(moved.count() >= 3);
        // Axis units per image column, for example 500 / 700, or about 0.71. A move of 100 columns
        // from X = 0 then ends near 71.4, with less than two columns of error allowed.
        const double perPixel = 500.0 / (right - left);
        const QList<QVariant> last = moved.last();
        QCOMPARE(last.at(0).toInt(), 1);
        QVERIFY(std::abs(last.at(1).toDouble() - 100 * perPixel) < 2 * perPixel);
        QCOMPARE(last.at(2).toDouble(), 5.0);  // a vertical line keeps its Y
        QCOMPARE(last.at(3).toBool(), false);
        // The fourth argument is true in the first signal of a drag and false in the last, so a
        // receiver can tell when the drag has ended.
        QCOMPARE(moved.at(0).at(3).toBool(), true);
        QCOMPARE(g.cursorX(1), last.at(1).toDouble());
        // Grabbing a cursor uses up the press, so the drag must not be reported as a click as
        // well.
        QCOMPARE(clicked.count(), 0);

        // Dragging past the edge stops at the axis end.
        const int now = columnOf(g.image(), QColor(255, 110, 110), g.plotAreaColor());
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(now, row));
        QTest::mouseMove(surface, QPoint(g.width() + 50, row));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(g.width() + 50, row));
        QCOMPARE(g.cursorX(1), 250.0);
    }

    void draggingAHorizontalCursorMovesItsY() {
        Graph g;
        prepare(g);
        g.setCursorStyle(2, Graph::kCursorHorizontal);
        g.setCursorPosition(2, 5, -100);
        g.setCursorVisible(2, true);
        g.replotNow();
        const int row = rowOf(g.image(), QColor(170, 150, 255), g.plotAreaColor());
        QWidget* surface = g.childAt(g.width() / 2, row);
        QSignalSpy moved(&g, &Graph::cursorMoved);
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(g.width() / 2, row - 1));
        QTest::mouseMove(surface, QPoint(g.width() / 2, row - 80));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(g.width() / 2, row - 80));
        QVERIFY(moved.count() >= 2);
        QCOMPARE(moved.last().at(0).toInt(), 2);
        // Image rows grow downwards while Y grows upwards, so moving up raises Y. Fewer than 500
        // rows show 400 units, so 80 rows are worth at least 64 units and Y ends around -36 or
        // higher, above the bound of -50.
        QVERIFY(g.cursorY(2) > -100 + 50);
        QCOMPARE(g.cursorX(2), 5.0);
    }

    void hiddenCursorsCannotBeGrabbedAndAClickIsReported() {
        Graph g;
        prepare(g);
        g.setCursorStyle(1, Graph::kCursorVertical);
        // The hidden cursor sits close to where the click lands; if it could still be grabbed,
        // cursorMoved would fire and the click would be lost.
        g.setCursorPosition(1, 0, 0);
        g.setCursorVisible(1, false);
        const QPoint centre(g.width() / 2, g.height() / 2);
        QWidget* surface = g.childAt(centre);
        QSignalSpy moved(&g, &Graph::cursorMoved);
        QSignalSpy clicked(&g, &Graph::clicked);
        QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(moved.count(), 0);
        // The right button adds no click, so the count stays at 1.
        QTest::mouseClick(surface, Qt::RightButton, {}, centre);
        QCOMPARE(clicked.count(), 1);
    }

    void imageIsTheWholeControl() {
        Graph g;
        g.resize(640, 400);
        const QImage img = g.image();
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), QSize(640, 400));
        // Odd sizes show that the requested size is met exactly, without rounding to the widget's
        // proportions.
        QCOMPARE(g.image(QSize(1601, 1003)).size(), QSize(1601, 1003));

        // Twice the size draws the trace twice as long and twice as thick.
        g.setPlotData(1, sampleX(), constant(75));
        const int small = countNear(g.image(), g.plotColor(1));
        const int large = countNear(g.image(QSize(1280, 800)), g.plotColor(1));
        // Twice as long and twice as thick makes about four times the pixels; asking for three
        // leaves room for antialiased edges.
        QVERIFY2(large > 3 * small, qPrintable(QString("%1 %2").arg(small).arg(large)));
        QVERIFY_THROWS_EXCEPTION(vq::Failure, g.image(QSize(0, 10)));
    }

    void printColoursAndFrameShowInThePicture() {
        Graph g;
        g.resize(640, 400);
        // Taken before the colours change, so that the later comparison proves the corner really
        // turned white.
        const QColor screenFrame = g.image().pixelColor(0, 0);
        QVERIFY(g.frameVisible());
        g.setBackgroundColor(Qt::white);
        g.setPlotAreaColor(Qt::white);
        QCOMPARE(g.backgroundColor(), QColor(Qt::white));
        QCOMPARE(g.plotAreaColor(), QColor(Qt::white));
        const QImage framed = g.image();
        QCOMPARE(framed.pixelColor(0, 0), QColor(Qt::white));
        QVERIFY(screenFrame != QColor(Qt::white));
        // The sample lies off the centre to keep clear of grid lines through the middle.
        QCOMPARE(framed.pixelColor(g.width() / 2 + 20, g.height() / 2 - 20), QColor(Qt::white));

        // The frame is a solid outline round the plot area, over the dotted edge grid lines.
        auto ink = [](const QImage& img) { return img.width() * img.height() - countNear(img, Qt::white); };
        const int withFrame = ink(framed);
        g.setFrameVisible(false);
        QVERIFY(!g.frameVisible());
        const int withoutFrame = ink(g.image());
        // The outline of the plot area is shorter than 2 * (640 + 400) = 2080 pixels, and dotted
        // grid lines already fill part of it, so 800 extra pixels are enough to show a solid
        // frame.
        QVERIFY2(withFrame - withoutFrame > 800,
                 qPrintable(QString("%1 %2").arg(withFrame).arg(withoutFrame)));
    }

    // Each new trace repaints only where its old and new lines lie; what the
    // screen then shows must equal a full redraw of everything: the other
    // channel, overlays inside and outside the trace's area, flat lines and
    // single points, and after a picture drawn at another size.
    void newTracesOnScreenMatchAFullRedraw_data() {
        QTest::addColumn<bool>("overlays");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("two channels") << false << false << false;
        QTest::newRow("over overlays") << true << false << false;
        QTest::newRow("flat traces") << true << true << false;
        QTest::newRow("after pictures of another shape") << true << false << true;
    }
    void newTracesOnScreenMatchAFullRedraw() {
        QFETCH(bool, overlays);
        QFETCH(bool, flat);
        QFETCH(bool, pictures);
        Graph g;
        prepare(g);
        // The cursor crosses the traces, so a partial repaint has to restore it too.
        g.setCursorVisible(1, true);
        // A thick line and dots reach beyond the data values themselves, so a repaint area taken
        // from the values alone would leave remnants.
        g.setPlotLineWidth(2, 4);
        g.setPlotPointStyle(2, Graph::kPointDot);
        if (overlays) {
            // Flat inside the traces' swing, a ripple above it, a single point, and a flat line off the top.
            QVector<double> ripple(500), point(500, qQNaN());
            for (int i = 0; i < 500; ++i) ripple[i] = 170 + 15 * std::sin(i / 9.0);
            // Index 300 is X = 50. NaN on both sides leaves no line to draw, so just the dot set
            // below makes this point visible.
            point[300] = -60;
            g.setPlotData(3, sampleX(), constant(20));
            g.setPlotData(4, sampleX(), ripple);
            g.setPlotData(5, sampleX(), point);
            g.setPlotPointStyle(5, Graph::kPointDot);
            g.setPlotData(6, sampleX(), constant(1e6));
            for (int slot = 3; slot <= 6; ++slot) g.setPlotVisible(slot, true);
        }
        g.replotNow();
        // The new traces are drawn over the graticule and under the axes as
        // the still screen keeps them, packed.
        auto* screen = g.findChild<vq::ScreenPlot*>();
        QVERIFY(screen);
        screen->packBuffers();
        QVERIFY(screen->buffersPacked());
        // One new trace: a sine of this amplitude around offset. {1, 10, 150}, for example, spans
        // 140 to 160 and replaces a trace of plot 1 that spanned -190 to 190.
        struct Step {
            int plot;
            double amplitude;
            double offset;
        };
        // Large and small swings, a jump to the other edge, values far off the screen, a gap.
        const Step steps[] = {{1, 190, 0}, {2, 60, -100}, {1, 10, 150}, {2, 150, 50},
                              {1, 1e6, 0}, {2, 5, -190},  {1, 80, -20}, {2, 30, 120}};
        int n = 0;
        for (Step step : steps) {
            // step is a copy, so flattening it leaves the table alone; each trace then becomes a
            // level line at its offset.
            if (flat) step.amplitude = 0;
            QVector<double> y(500);
            // n shifts the phase by 37 samples per step, so that successive waves do not lie on
            // top of each other.
            for (int i = 0; i < 500; ++i) y[i] = step.offset + step.amplitude * std::sin((i + 37 * n) / 25.0);
            // n is raised here, after the phase used it. The third trace gets its gap at index
            // 250, which is X = 0.
            if (++n == 3) y[250] = std::nan("");
            g.setPlotData(step.plot, sampleX(), y);
            // The height runs from 800 to 1500 over the eight steps, so each picture differs in
            // shape from the one before and from the window.
            if (pictures) QCOMPARE(g.image(QSize(1600, 700 + 100 * n)).width(), 1600);
            // Lets this trace reach the screen before the next one is set. Without it several
            // updates could merge into one repaint and the step by step path would go untested.
            QCoreApplication::processEvents();
        }
        const QImage partial = onScreen(g);
        // Two blank screens would also be equal, so both traces must be seen before the comparison
        // means anything.
        QVERIFY(countNear(partial, g.plotColor(1)) > 200);
        QVERIFY(countNear(partial, g.plotColor(2)) > 200);
        g.replotNow();
        QCoreApplication::processEvents();
        QCOMPARE(partial, onScreen(g));
    }

    void pictureOfTwoTracesAndTimeCursors() {
        Graph g;
        prepare(g);
        QVector<double> sine(500), square(500);
        for (int i = 0; i < 500; ++i) {
            sine[i] = 100 * std::sin(2 * M_PI * i / 200.0) + 40;
            // Integer division makes blocks of 100 samples: indices 0 to 99 give 60 - 80 = -20,
            // indices 100 to 199 give -60 - 80 = -140.
            square[i] = ((i / 100) % 2 ? -60 : 60) - 80;
        }
        g.setPlotData(1, sampleX(), sine);
        g.setPlotData(2, sampleX(), square);
        g.setAxisVisible(Graph::Axis::Y2, false);
        for (int c = 1; c <= 2; ++c) {
            g.setCursorStyle(c, Graph::kCursorVertical);
            g.setCursorVisible(c, true);
        }
        g.setCursorX(1, 0);
        g.setCursorX(2, 50);
        g.setAxisCaption(Graph::Axis::X, "P1 = 0.00(msec),P2 = 2.00(msec)   Diff T = -2.00(msec)");
        g.replotNow();
        const QImage img = g.grab().toImage();
        QCOMPARE(img.size(), g.size());
        QVERIFY(img.save(outputPath("graph.png")));
        QVERIFY2(countNear(img, g.plotColor(1)) > 300,
                 qPrintable(QString::number(countNear(img, g.plotColor(1)))));
        QVERIFY2(countNear(img, g.plotColor(2)) > 300,
                 qPrintable(QString::number(countNear(img, g.plotColor(2)))));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included because
// a Q_OBJECT class defined in a source file needs its meta-object code in the same unit.
QTEST_MAIN(TestGraph)
#include "test_graph.moc"
