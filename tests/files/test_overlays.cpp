// Saved curves drawn over the live traces: which slot each takes, where it
// lies, and "Remove".

#include "acquisition/channel_positions.h"
#include "files/overlays.h"
#include "platform/failure.h"
#include "platform/graph.h"

#include <QtTest>

#include <cmath>

using namespace vq;

namespace {

// "N" as a position marks a channel that was not saved; its volts per division then becomes "N"
// too, so both fields agree.
WaveformDescription saved(const QString& ch1, const QString& ch2) {
    WaveformDescription d;
    d.picture = "/d/a.png";
    d.position = {ch1, ch2};
    d.voltsDiv = {ch1 == "N" ? "N" : "1.000 V", ch2 == "N" ? "N" : "1.000 V"};
    d.timePosition = "0";
    return d;
}

// Every point of channel 1 `ch1`, of channel 2 `ch2`.
std::array<QVector<double>, 2> samples(double ch1, double ch2) {
    return {QVector<double>(500, ch1), QVector<double>(500, ch2)};
}

// Making the plot visible is what marks a slot as taken. The value 99 is a marker: a curve drawn
// over the slot would change it.
void occupy(Graph& graph, std::initializer_list<int> indices) {
    for (int slot : indices) {
        graph.setPlotData(slot, QVector<double>(500, 99.0));
        graph.setPlotVisible(slot, true);
    }
}

// A slot without data gives 0, because value() falls back to a default point, so an expected 0
// would not prove that a curve was drawn.
double firstY(const Graph& graph, int slot) {
    return graph.plotData(slot).value(0).y();
}

}  // namespace

// The choice of slots is checked first on plain flags, then drawOverlays is run on a real Graph,
// where plots 3 to 6 are the slots Load1 to Load4.
class TestOverlays : public QObject {
    Q_OBJECT
private slots:
    void slotsArePlannedWithoutReuse_data();
    void slotsArePlannedWithoutReuse();
    void curvesLieWhereTheLiveTraceWas_data();
    void curvesLieWhereTheLiveTraceWas();
    void emptyPointsStayEmpty();
    void slotsFillThenRemoveFreesThemForTheNextLoad();
    void curve2WithoutAFreeSlotIsSkippedNotReplacing();
    void aSingleChannel2WaveformGoesToCurve2();
};

void TestOverlays::slotsArePlannedWithoutReuse_data() {
    // The flags run from Load1 to Load4. In the slot columns 3 to 6 are plot numbers and 0 means
    // that the curve gets no slot.
    QTest::addColumn<QList<bool>>("occupied");
    QTest::addColumn<bool>("curve1");
    QTest::addColumn<bool>("curve2");
    QTest::addColumn<int>("slot1");
    QTest::addColumn<int>("slot2");
    QTest::addColumn<bool>("none");
    QTest::addColumn<bool>("skipped");
    using L = QList<bool>;
    QTest::addRow("all free") << L{0, 0, 0, 0} << true << true << 3 << 4 << false << false;
    QTest::addRow("Load1, Load2 used") << L{1, 1, 0, 0} << true << true << 5 << 6 << false << false;
    // Curve 1 takes the first free slot and curve 2 the next free one after it, here 3 and then 5
    // because 4 is used.
    QTest::addRow("Load1 free, Load2 used") << L{0, 1, 0, 0} << true << true << 3 << 5 << false << false;
    // A single free slot goes to curve 1 and curve 2 is reported as skipped. With no slot free, as
    // in the next row, noFreeSlot is set instead and curve2Skipped stays false.
    QTest::addRow("Load1 to Load3 used") << L{1, 1, 1, 0} << true << true << 6 << 0 << false << true;
    QTest::addRow("all used") << L{1, 1, 1, 1} << true << true << 0 << 0 << true << false;
    QTest::addRow("curve 2 alone") << L{1, 0, 0, 0} << false << true << 0 << 4 << false << false;
    QTest::addRow("curve 1 alone") << L{0, 0, 0, 1} << true << false << 3 << 0 << false << false;
    // Full slots do not count as a shortage when no curve is wanted.
    QTest::addRow("nothing wanted") << L{1, 1, 1, 1} << false << false << 0 << 0 << false << false;
}

void TestOverlays::slotsArePlannedWithoutReuse() {
    QFETCH(QList<bool>, occupied);
    QFETCH(bool, curve1);
    QFETCH(bool, curve2);
    const OverlayPlan plan =
        planOverlays({occupied[0], occupied[1], occupied[2], occupied[3]}, curve1, curve2);
    QTEST(plan.curve1, "slot1");
    QTEST(plan.curve2, "slot2");
    QTEST(plan.noFreeSlot, "none");
    QTEST(plan.curve2Skipped, "skipped");
}

// The overlay takes the live trace's own shift (50 per division, halves to
// the even count), so it lies exactly on the trace it was saved from.
void TestOverlays::curvesLieWhereTheLiveTraceWas_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("sample");
    QTest::addColumn<double>("drawn");
    QTest::newRow("1 division, 10") << 1.0 << 10.0 << 60.0;
    QTest::newRow("-0.5 division, -20") << -0.5 << -20.0 << -45.0;
    QTest::newRow("0.33, 10") << 0.33 << 10.0 << 26.0;
    // The shift is rounded by itself, before the sample is added: 0.33 * 50 = 16.5 becomes 16, and
    // 16 + 11 = 27. Rounding the sum 27.5 would give 28.
    QTest::newRow("0.33, 11") << 0.33 << 11.0 << 27.0;
    QTest::newRow("0.25 rounds to 12") << 0.25 << 0.0 << 12.0;
    QTest::newRow("0.35 rounds to 18") << 0.35 << 0.0 << 18.0;
}

void TestOverlays::curvesLieWhereTheLiveTraceWas() {
    QFETCH(double, position);
    QFETCH(double, sample);
    QFETCH(double, drawn);
    QCOMPARE(overlayCurve({sample}, position).value(0), drawn);
    // Ties the table's numbers to positionCounts, so a change to that shift cannot pass unnoticed
    // here.
    QCOMPARE(drawn, sample + positionCounts(position));

    // Both curves of one waveform, through the graph.
    Graph graph;
    const QString pos = QString::number(position);
    QVERIFY(drawOverlays(graph, saved(pos, pos), samples(sample, sample), true, true));
    QCOMPARE(firstY(graph, 3), drawn);
    QCOMPARE(firstY(graph, 4), drawn);
    // With a time position of 0 the 500 points run from x = -250 to 249.
    QCOMPARE(graph.plotData(3).value(0).x(), -250.0);
    QCOMPARE(graph.plotData(3).value(499).x(), 249.0);
}

void TestOverlays::emptyPointsStayEmpty() {
    // NaN stands for a point without a sample. The shift must leave it NaN, or a gap would turn
    // into a drawn value.
    QVector<double> y(500, std::nan(""));
    y[0] = 5;
    const QVector<double> drawn = overlayCurve(y, 1.0);
    QCOMPARE(drawn[0], 55.0);
    QVERIFY(std::isnan(drawn[1]));
    QCOMPARE(overlayX(-250.4).value(0), -250.0);
    // The index is added before rounding. Rounding the start first would give -250 + 1 = -249
    // instead.
    QCOMPARE(overlayX(-249.5).value(1), -248.0);  // -248.5 rounds to the even -248
}

void TestOverlays::slotsFillThenRemoveFreesThemForTheNextLoad() {
    Graph graph;
    for (int slot = 3; slot <= 6; ++slot) QVERIFY(!graph.plotVisible(slot));
    QVERIFY(drawOverlays(graph, saved("0", "0"), samples(1, 2), true, true));
    QVERIFY(drawOverlays(graph, saved("0", "0"), samples(3, 4), true, true));
    QCOMPARE((std::array<double, 4>{firstY(graph, 3), firstY(graph, 4), firstY(graph, 5), firstY(graph, 6)}),
             (std::array<double, 4>{1, 2, 3, 4}));
    // Full: nothing drawn, nothing said.
    QVERIFY(!drawOverlays(graph, saved("0", "0"), samples(5, 6), true, true));
    QCOMPARE(firstY(graph, 3), 1.0);

    // Plot 1 lies outside the overlay slots, so it shows that Remove hides 3 to 6 and leaves other
    // plots visible.
    graph.setPlotVisible(1, true);
    cmdRemove_Click(graph);
    for (int slot = 3; slot <= 6; ++slot) QVERIFY(!graph.plotVisible(slot));
    QVERIFY(graph.plotVisible(1));
    QCOMPARE(firstY(graph, 6), 4.0);  // the data stays until overwritten
    // Slot 3 is reused although its old data is still there, so a slot is free when its plot is
    // hidden, not when it is empty. Channel 2 is "N" and takes no slot, even though both curves
    // are asked for.
    QVERIFY(drawOverlays(graph, saved("0", "N"), samples(7, 0), true, true));
    QCOMPARE(firstY(graph, 3), 7.0);
    QVERIFY(graph.plotVisible(3));
    QVERIFY(!graph.plotVisible(4));
}

void TestOverlays::curve2WithoutAFreeSlotIsSkippedNotReplacing() {
    Graph graph;
    occupy(graph, {3, 4, 5});
    // The exception comes after curve 1 has been drawn in slot 6, and that curve stays. A caller
    // that catches Failure therefore has half of the waveform on the graph.
    QVERIFY_THROWS_EXCEPTION(Failure, drawOverlays(graph, saved("0", "0"), samples(1, 2), true, true));
    QCOMPARE(firstY(graph, 6), 1.0);  // curve 1 is drawn
    for (int slot : {3, 4, 5}) QCOMPARE(firstY(graph, slot), 99.0);

    // With Load2 used, curve 2 passes it by.
    Graph other;
    occupy(other, {4});
    QVERIFY(drawOverlays(other, saved("0", "0"), samples(1, 2), true, true));
    QCOMPARE(firstY(other, 3), 1.0);
    QCOMPARE(firstY(other, 4), 99.0);
    QCOMPARE(firstY(other, 5), 2.0);
}

void TestOverlays::aSingleChannel2WaveformGoesToCurve2() {
    Graph graph;
    // Asking for neither curve draws nothing but still returns true, unlike a load that finds
    // every slot taken.
    QVERIFY(drawOverlays(graph, saved("N", "2"), samples(0, 10), false, false));
    for (int slot = 3; slot <= 6; ++slot) QVERIFY(!graph.plotVisible(slot));
    QVERIFY(drawOverlays(graph, saved("N", "2"), samples(0, 10), true, true));
    // With channel 1 absent, channel 2 takes the first free slot and keeps its own position: 10 +
    // 2 * 50 = 110.
    QCOMPARE(firstY(graph, 3), 110.0);
    QVERIFY(!graph.plotVisible(4));
}

QTEST_MAIN(TestOverlays)
#include "test_overlays.moc"
