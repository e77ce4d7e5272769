// Cursor modes and the readout written into the graph's X axis caption.
#include "test_log_capture.h"

#include "acquisition/cursor_readout.h"
#include "acquisition/front_panel.h"
#include "acquisition/trace_state.h"
#include "platform/graph.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

namespace {

// The cursor controls of the front panel as the main window builds it.
struct CursorPanel : vq::FrontPanel {
    // The window owns the controls once they are parented to it. Members are destroyed in reverse
    // order, so the readout goes first, then the traces, and the widgets it was handed go last.
    QWidget window;
    vq::TraceState traces;
    std::unique_ptr<vq::CursorReadout> readout;

    CursorPanel() {
        buildFrontPanel();
        for (QWidget* control : frontPanelControls()) control->setParent(&window);
        // The readout is given references made by dereferencing the panel's pointers, so
        // buildFrontPanel() must already have created the controls.
        readout = std::make_unique<vq::CursorReadout>(
            *graphDSO, traces,
            vq::CursorReadout::Widgets{*opOff, *opTime, *opVoltage, *cbCurChan, *lblChan1, *lblChan2,
                                       *lblTime});
    }
    QString caption() const { return graphDSO->axisCaption(vq::Graph::Axis::X); }
};

}  // namespace

// Covers the caption arithmetic through the free functions first, then the same arithmetic driven
// by clicks, label texts and cursor signals on a built panel.
class TestCursors : public QObject {
    Q_OBJECT

private slots:
    void timeCaption_data();
    void timeCaption();
    void voltageCaption();
    void modesPlaceCursors();
    void readoutFollowsSourceAndMoves();
    void offRestoresTime();
    void labelWithoutNumberLoggedOnce();
};

// The column names and types must match the QFETCH calls in timeCaption(). A position is divided
// by 50 units per division and multiplied by the label's number, whose prefix is kept in the unit.
void TestCursors::timeCaption_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<QString>("caption");
    QTest::newRow("2 ms") << "2.000 ms" << 0.0 << 50.0
                          << "P1 = 0.00(msec),P2 = 2.00(msec)   Diff T = -2.00(msec)";
    QTest::newRow("1 s") << "1.000 s" << 0.0 << 50.0 << "P1 = 0.00(sec),P2 = 1.00(sec)   Diff T = -1.00(sec)";
    // -25 / 50 * 100 ns gives -50, 50 / 50 * 100 gives 100, and the difference is P1 minus P2,
    // hence -150.
    QTest::newRow("100 ns") << "100.0 ns" << -25.0 << 50.0
                            << "P1 = -50.00(nsec),P2 = 100.00(nsec)   Diff T = -150.00(nsec)";
    QTest::newRow("500 us") << "500.0 us" << 10.0 << 0.0
                            << "P1 = 100.00(usec),P2 = 0.00(usec)   Diff T = 100.00(usec)";
    // A label without a number counts as zero and falls back to plain seconds.
    QTest::newRow("not initialized") << "Not Initialized" << 0.0 << 50.0
                                     << "P1 = 0.00(sec),P2 = 0.00(sec)   Diff T = 0.00(sec)";
}

void TestCursors::timeCaption() {
    QFETCH(QString, label);
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(QString, caption);
    QCOMPARE(vq::timeCursorCaption(label, x1, x2), caption);
}

void TestCursors::voltageCaption() {
    // -100 / 50 * 0.5 V is -1.00 and -150 / 50 * 0.5 V is -1.50, so P1 minus P2 is +0.50.
    QCOMPARE(vq::voltageCursorCaption(0.5, -100, -150),
             QString("P1 = -1.00(V)  ,  P2 = -1.50(V)        Diff V = 0.50(V)"));
    // A negative position times zero is negative zero in floating point, yet the caption must show
    // no minus sign.
    QCOMPARE(vq::voltageCursorCaption(0.0, -100, -150),
             QString("P1 = 0.00(V)  ,  P2 = 0.00(V)        Diff V = 0.00(V)"));
}

void TestCursors::modesPlaceCursors() {
    CursorPanel p;
    QVERIFY(!p.graphDSO->cursorVisible(1) && !p.graphDSO->cursorVisible(2));
    QCOMPARE(p.caption(), QString("Time"));

    p.opTime->click();
    QVERIFY(p.traces.TimeCursors);
    for (int c : {1, 2}) {
        QVERIFY(p.graphDSO->cursorVisible(c));
        QCOMPARE(p.graphDSO->cursorStyle(c), vq::Graph::kCursorVertical);
    }
    QCOMPARE(p.graphDSO->cursorX(1), 0.0);
    // One division from the first cursor, so the initial difference equals the time per division.
    QCOMPARE(p.graphDSO->cursorX(2), 50.0);

    p.opVoltage->click();
    QVERIFY(!p.traces.TimeCursors);
    for (int c : {1, 2}) {
        QVERIFY(p.graphDSO->cursorVisible(c));
        QCOMPARE(p.graphDSO->cursorStyle(c), vq::Graph::kCursorHorizontal);
    }
    // Two and three divisions below zero.
    QCOMPARE(p.graphDSO->cursorY(1), -100.0);
    QCOMPARE(p.graphDSO->cursorY(2), -150.0);

    p.opOff->click();
    QVERIFY(!p.traces.TimeCursors);
    QVERIFY(!p.graphDSO->cursorVisible(1) && !p.graphDSO->cursorVisible(2));
}

void TestCursors::readoutFollowsSourceAndMoves() {
    CursorPanel p;
    p.lblChan1->setText("500.0 mV");
    p.lblChan2->setText("2.000 V");
    p.lblTime->setText("2.000 ms");
    p.opTime->click();
    QCOMPARE(p.caption(), QString("P1 = 0.00(msec),P2 = 2.00(msec)   Diff T = -2.00(msec)"));

    p.opVoltage->click();
    QCOMPARE(p.caption(), QString("P1 = -1.00(V)  ,  P2 = -1.50(V)        Diff V = 0.50(V)"));
    // Switching the source alone must recompute the caption, now from channel 2's 2 V per
    // division: -100 / 50 * 2 is -4.00.
    p.cbCurChan->setCurrentText("2");
    QCOMPARE(p.caption(), QString("P1 = -4.00(V)  ,  P2 = -6.00(V)        Diff V = 2.00(V)"));

    // Moving a cursor on the graph recomputes the readout.
    p.graphDSO->setCursorY(1, 50);
    // The signal is emitted by hand in place of a drag. P1 becomes 50 / 50 * 2 = 2.00, and 2.00
    // minus -6.00 is 8.00.
    emit p.graphDSO->cursorMoved(1, 0, 50, true);
    QCOMPARE(p.caption(), QString("P1 = 2.00(V)  ,  P2 = -6.00(V)        Diff V = 8.00(V)"));
}

void TestCursors::offRestoresTime() {
    CursorPanel p;
    p.lblTime->setText("1.000 s");
    p.opTime->click();
    QVERIFY(p.caption().startsWith("P1 = "));
    p.opOff->click();
    QCOMPARE(p.caption(), QString("Time"));
    // A move reported while the cursors are off must not overwrite the axis caption.
    emit p.graphDSO->cursorMoved(1, 3, 3, true);
    QCOMPARE(p.caption(), QString("Time"));
}

void TestCursors::labelWithoutNumberLoggedOnce() {
    vq::test::LogCapture log;
    CursorPanel p;
    p.opVoltage->click();
    QCOMPARE(p.caption(), QString("P1 = 0.00(V)  ,  P2 = 0.00(V)        Diff V = 0.00(V)"));
    // Each move recomputes from the same unreadable label, but only the first failure, from the
    // click, may be logged.
    for (int i = 0; i < 5; ++i) emit p.graphDSO->cursorMoved(2, 0, -i, true);
    QCOMPARE(log.messages(), QStringList{R"(GetDType mismatch: "Null" is not a number)"});
    // Once the label holds a number again, a later "Null" is reported anew.
    p.lblChan1->setText("1.000 V");
    // QLabel has no signal for a changed text, so the refresh is called directly. This successful
    // read is what rearms the logging.
    p.readout->RefreshCursorReadout();
    p.lblChan1->setText("Null");
    p.readout->RefreshCursorReadout();
    QCOMPARE(log.messages().size(), 2);
}

QTEST_MAIN(TestCursors)
#include "test_cursors.moc"
