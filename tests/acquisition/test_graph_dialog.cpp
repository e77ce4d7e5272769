// The graph appearance dialog on a real graph: it opens showing the graph as
// drawn, keeps colour and style choices in its controls until OK, OK draws
// every row, the plot area and the grid, and Cancel or the colour dialog's
// own cancel or failure leave things as they were.

#include "acquisition/appearance_controls.h"
#include "acquisition/frm_graph.h"
#include "acquisition/graph_appearance.h"
#include "acquisition/graph_setup.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"
#include "test_toggles.h"
#include "test_windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace vq;
using vq::dialogs::ScopedAnswers;

namespace {

// Expected label of each dialog row, by row index. Rows count from 0 and plots from 1, so entry i
// belongs to plot i + 1: "Load1" is row 2 and plot 3.
const QStringList kPlotNames{"Chan1", "Chan2", "Load1", "Load2", "Load3", "Load4"};

using Host = vq::test::RecordingHostWindow;

// What the graph draws, codes included, so that any change shows.
struct Drawn {
    // On its own this would miss some changes: it tells solid from Dot, but a dotted line and no
    // line both read as Dot. The raw style codes are therefore kept beside it.
    GraphAppearance appearance;
    QList<int> lineCodes;
    QList<int> pointCodes;
    // The dialog's single grid button shows the X axis's colour, so both Y grids are recorded
    // separately to catch a change that the button would not show.
    QColor yGrid;
    QColor y2Grid;
    bool operator==(const Drawn&) const = default;
};

// Takes a snapshot to compare before and after. Plots are asked for from 1 upwards, so
// lineCodes[0] and pointCodes[0] belong to plot 1.
Drawn drawnBy(const Graph& g) {
    Drawn d{appearanceOf(g), {}, {}, g.axisGridColor(Graph::Axis::Y1), g.axisGridColor(Graph::Axis::Y2)};
    for (int plot = 1; plot <= Graph::kPlotCount; ++plot) {
        d.lineCodes << g.plotLineStyle(plot);
        d.pointCodes << g.plotPointStyle(plot);
    }
    return d;
}

// The dialog and its behaviour on a graph of their own; colour questions are
// answered at the seam, and the line is never opened.
struct Rig {
    // Members are built in this order and destroyed in reverse. The log has to come before the
    // channel that writes to it, and the graph, window, channel and host before the GraphSetup
    // that is given all four.
    test::LogCapture log;
    CommandChannel channel{log.log()};
    Host host;
    Graph graph;
    // Declared after host so that it goes first on destruction. A widget that outlives its parent
    // is deleted by that parent, which must not happen to a member.
    FrmGraph window{&host.window};
    GraphSetup* setup = new GraphSetup(window, graph, channel, host);
    ScopedAnswers answers{ScopedAnswers::Kind::Colour | ScopedAnswers::Kind::Message};

    // Opens through the Graph button's handler and runs `whileOpen` once the
    // dialog is up; one still open afterwards is cancelled.
    void open(const std::function<void()>& whileOpen) {
        // Registered before the click below, because the tests read the results as soon as open()
        // returns, when the dialog has already come and gone. The callback is copied into the
        // lambda, while the locals it refers to stay alive in the test that is waiting in open().
        test::onceShown(window, [this, whileOpen] {
            whileOpen();
            // A QVERIFY or QCOMPARE that fails inside whileOpen returns from that callback only,
            // not from the test. Cancelling here still closes the dialog, so a failed check cannot
            // leave the test hanging.
            if (window.isVisible()) window.cmdCancel->click();
        });
        setup->cmdGraph_Click();
    }
};

}  // namespace

// QtTest runs a slot once for each row that the slot of the same name ending in _data has filled
// in. The tests that need a graph build a Rig of their own, so no colour or style carries over
// from one row to the next.
class TestGraphDialog : public QObject {
    Q_OBJECT
private slots:
    void opensShowingTheGraphAsDrawn();
    void solidAndDotSwapOnEitherBox_data();
    void solidAndDotSwapOnEitherBox();
    void closedWithoutOkChangesNothing_data();
    void closedWithoutOkChangesNothing();
    void okDrawsEveryRowThePlotAreaAndTheGrid();
    void colourDialogCancelledOrFailedKeepsTheColour_data();
    void colourDialogCancelledOrFailedKeepsTheColour();
};

void TestGraphDialog::opensShowingTheGraphAsDrawn() {
    Rig rig;
    // Plot 2 is row 1 and plot 5 is row 4; these are the two rows expected to show Dot below.
    rig.graph.setPlotLineStyle(2, Graph::kLineDotted);  // any style but solid reads as Dot
    rig.graph.setPlotLineStyle(5, Graph::kLineNone);
    // No line with dot points is also what OK writes for a Dot row, so this row covers that form
    // and plot 2 covers a merely dotted line.
    rig.graph.setPlotPointStyle(5, Graph::kPointDot);
    rig.graph.setPlotColor(4, QColor(10, 20, 30));
    rig.graph.setPlotAreaColor(QColor(40, 0, 40));
    // X and Y1 get different colours so that the check on the grid button can tell which axis it
    // reads.
    rig.graph.setAxisGridColor(Graph::Axis::X, QColor(200, 0, 0));
    rig.graph.setAxisGridColor(Graph::Axis::Y1, QColor(0, 0, 200));
    // Set as the last step of the callback. A check that fails in there leaves only the lambda, so
    // the flag also shows that every check was reached.
    bool checked = false;
    rig.open([&] {
        FrmGraph& w = rig.window;
        QVERIFY(w.isModal());
        QCOMPARE(w.windowTitle(), QStringLiteral("Graph Setup"));
        for (int i = 0; i < FrmGraph::kRows; ++i) {
            const bool solid = i != 1 && i != 4;
            QCOMPARE(w.lblPlot[i]->text(), kPlotNames[i]);
            QCOMPARE(w.cmdLine[i]->colour(), rig.graph.plotColor(i + 1));
            QCOMPARE(w.linePlot[i]->colour(), rig.graph.plotColor(i + 1));
            QCOMPARE(w.opSolid[i]->isChecked(), solid);
            QCOMPARE(w.opDot[i]->isChecked(), !solid);
            QCOMPARE(w.linePlot[i]->solid(), solid);
            // Each row's sample line lies on the plot area's colour, so that one colour has to
            // reach all the rows.
            QCOMPARE(w.linePlot[i]->background(), QColor(40, 0, 40));
        }
        QCOMPARE(w.cmdLine[3]->colour(), QColor(10, 20, 30));
        QCOMPARE(w.cmdPlotArea->colour(), QColor(40, 0, 40));
        QCOMPARE(w.cmdPlotGrid->colour(), QColor(200, 0, 0));  // the X axis's grid
        checked = true;
    });
    QVERIFY(checked);
    QVERIFY(!rig.window.isVisible());
    QVERIFY(rig.log.messages().isEmpty());
}

// Four starting cases times three ways of toggling make twelve rows. Solid and Dot act as a pair,
// so toggling either box flips the row: solidAfter is the opposite of solidBefore whichever box is
// used.
void TestGraphDialog::solidAndDotSwapOnEitherBox_data() {
    QTest::addColumn<bool>("solidBefore");
    QTest::addColumn<bool>("clickSolid");
    QTest::addColumn<bool>("solidAfter");
    QTest::addColumn<vq::test::Toggle>("how");
    using vq::test::Toggle;
    for (const Toggle how : {Toggle::Click, Toggle::SpaceBar, Toggle::AssistiveToggle}) {
        const QByteArray by = QByteArray(", ") + vq::test::toggleName(how);
        QTest::newRow("ticked Solid" + by) << true << true << false << how;
        QTest::newRow("clear Dot" + by) << true << false << false << how;
        QTest::newRow("clear Solid" + by) << false << true << true << how;
        QTest::newRow("ticked Dot" + by) << false << false << true << how;
    }
}

void TestGraphDialog::solidAndDotSwapOnEitherBox() {
    QFETCH(bool, solidBefore);
    QFETCH(bool, clickSolid);
    QFETCH(bool, solidAfter);
    QFETCH(vq::test::Toggle, how);
    // A bare form is enough here: the swap happens in the form's own controls, with neither graph
    // nor GraphSetup involved.
    FrmGraph w;
    w.show();
    // Row 2 has a neighbour on each side, and rows 1 and 3 are checked at the end to show that
    // they did not move with it.
    w.setRowSolid(2, solidBefore);
    QVERIFY(vq::test::toggle(*(clickSolid ? w.opSolid[2] : w.opDot[2]), how));
    QCOMPARE(w.opSolid[2]->isChecked(), solidAfter);
    QCOMPARE(w.opDot[2]->isChecked(), !solidAfter);
    QCOMPARE(w.linePlot[2]->solid(), solidAfter);
    // shownAppearance() has to agree with the boxes, as it is the form's own account of the
    // choices.
    QCOMPARE(w.shownAppearance().plots[2].solid, solidAfter);
    // The other rows are their own.
    QCOMPARE(w.opSolid[1]->isChecked(), true);
    QCOMPARE(w.opDot[3]->isChecked(), false);
}

void TestGraphDialog::closedWithoutOkChangesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestGraphDialog::closedWithoutOkChangesNothing() {
    QFETCH(bool, escape);
    Rig rig;
    const Drawn before = drawnBy(rig.graph);
    // Answers are handed out in the order they are queued, so the three colours must match the
    // order of the clicks below: line of row 0, plot area, grid.
    rig.answers.queueColour(QColor(1, 2, 3));
    rig.answers.queueColour(QColor(4, 5, 6));
    rig.answers.queueColour(QColor(7, 8, 9));
    rig.open([&] {
        FrmGraph& w = rig.window;
        w.cmdLine[0]->click();
        w.cmdPlotArea->click();
        w.cmdPlotGrid->click();
        w.opDot[1]->click();
        // The choices show in the dialog only.
        QCOMPARE(w.cmdLine[0]->colour(), QColor(1, 2, 3));
        QCOMPARE(w.linePlot[0]->colour(), QColor(1, 2, 3));
        // The sample's background follows the new plot area colour at once, without waiting for
        // OK.
        QCOMPARE(w.linePlot[0]->background(), QColor(4, 5, 6));
        QCOMPARE(w.cmdPlotGrid->colour(), QColor(7, 8, 9));
        // Compared while the dialog is still open, so a choice written to the graph early and put
        // back on Cancel would also be caught.
        QVERIFY(drawnBy(rig.graph) == before);
        if (escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.cmdCancel->click();
    });
    QVERIFY(!rig.window.isVisible());
    QVERIFY(drawnBy(rig.graph) == before);

    // The next opening shows the graph's own colours again, not the abandoned choices.
    bool reopened = false;
    rig.open([&] {
        QVERIFY(rig.window.shownAppearance() == before.appearance);
        reopened = true;
    });
    QVERIFY(reopened);
    QVERIFY(rig.answers.unanswered().isEmpty());
    QVERIFY(rig.log.messages().isEmpty());
}

void TestGraphDialog::okDrawsEveryRowThePlotAreaAndTheGrid() {
    Rig rig;
    // Kept for the end: OK sets the grid of X and Y1 but has to leave Y2 as it was.
    const QColor y2Grid = rig.graph.axisGridColor(Graph::Axis::Y2);
    QList<QColor> colours;
    // Every row gets its own colour, so that a mix-up between rows shows. Row 0 gives (10, 200, 0)
    // and row 5 gives (160, 100, 25), all within 0 to 255.
    for (int i = 0; i < FrmGraph::kRows; ++i) colours << QColor(30 * i + 10, 200 - 20 * i, 5 * i);
    for (const QColor& c : colours) rig.answers.queueColour(c);
    // The plot area and grid answers are queued after the six line colours because their buttons
    // are clicked after the loop.
    rig.answers.queueColour(QColor(20, 20, 60));
    rig.answers.queueColour(QColor(90, 200, 90));
    rig.open([&] {
        FrmGraph& w = rig.window;
        for (int i = 0; i < FrmGraph::kRows; ++i) {
            w.cmdLine[i]->click();
            // Rows 1, 3 and 5 change to Dot. A new graph's rows open as Solid, so one click on the
            // clear Dot box is enough to swap them.
            if (i % 2) w.opDot[i]->click();
        }
        w.cmdPlotArea->click();
        w.cmdPlotGrid->click();
        w.cmdOK->click();
    });
    QVERIFY(!rig.window.isVisible());
    // One OK gives one repaint. The count is read here because the dialog is opened again further
    // down.
    QCOMPARE(rig.host.repaints, 1);
    for (int i = 0; i < FrmGraph::kRows; ++i) {
        const int plot = i + 1;
        const bool dot = i % 2;
        QCOMPARE(rig.graph.plotColor(plot), colours[i]);
        // The exact codes matter: Solid is a solid line without points, Dot is no line with dot
        // points. A row left with both or neither would fail one of these two checks.
        QCOMPARE(rig.graph.plotLineStyle(plot), dot ? Graph::kLineNone : Graph::kLineSolid);
        QCOMPARE(rig.graph.plotPointStyle(plot), dot ? Graph::kPointDot : Graph::kPointNone);
    }
    QCOMPARE(rig.graph.plotAreaColor(), QColor(20, 20, 60));
    QCOMPARE(rig.graph.axisGridColor(Graph::Axis::X), QColor(90, 200, 90));
    QCOMPARE(rig.graph.axisGridColor(Graph::Axis::Y1), QColor(90, 200, 90));
    QCOMPARE(rig.graph.axisGridColor(Graph::Axis::Y2), y2Grid);

    // Reopened, Dot is ticked again where it was chosen, Chan2 among them.
    bool reopened = false;
    // This callback closes nothing itself, so open() cancels the dialog after the checks.
    rig.open([&] {
        FrmGraph& w = rig.window;
        for (int i = 0; i < FrmGraph::kRows; ++i) {
            QCOMPARE(w.opDot[i]->isChecked(), bool(i % 2));
            QCOMPARE(w.cmdLine[i]->colour(), colours[i]);
        }
        QCOMPARE(w.cmdPlotGrid->colour(), QColor(90, 200, 90));
        reopened = true;
    });
    QVERIFY(reopened);
    QVERIFY(rig.answers.unanswered().isEmpty());
    QVERIFY(rig.log.messages().isEmpty());
}

void TestGraphDialog::colourDialogCancelledOrFailedKeepsTheColour_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("cancelled") << false;
    QTest::newRow("failed") << true;
}

void TestGraphDialog::colourDialogCancelledOrFailedKeepsTheColour() {
    QFETCH(bool, fails);
    Rig rig;
    QList<QWidget*> parents;
    // Both outcomes come through the same answerer: an empty optional stands for Cancel, a thrown
    // Failure for a colour dialog that could not be shown. The parent is noted to check later
    // which window was asked over.
    rig.answers.answerColours([&](QWidget* parent, const dialogs::ColourQuestion&) -> std::optional<QColor> {
        parents << parent;
        if (fails) throw Failure(kProgramSource, QStringLiteral("No colour dialog on this display"));
        return std::nullopt;
    });
    // A failed colour dialog is reported in a message, which needs an answer here too.
    rig.answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    const QColor area = rig.graph.plotAreaColor();
    const QColor line = rig.graph.plotColor(3);
    rig.open([&] {
        FrmGraph& w = rig.window;
        w.cmdLine[2]->click();
        w.cmdPlotArea->click();
        QCOMPARE(w.cmdLine[2]->colour(), line);
        QCOMPARE(w.linePlot[2]->colour(), line);
        QCOMPARE(w.cmdPlotArea->colour(), area);
        // Closing with OK rather than Cancel makes the dialog write its colours, so the checks on
        // the graph below show that the values written were the old ones.
        w.cmdOK->click();
    });
    // Each question starts at the button's colour, over the dialog.
    QCOMPARE(rig.answers.colourQuestions().size(), 2);
    QCOMPARE(rig.answers.colourQuestions()[0].initial, line);
    QCOMPARE(rig.answers.colourQuestions()[1].initial, area);
    QCOMPARE(parents, (QList<QWidget*>{&rig.window, &rig.window}));
    QStringList told;
    for (const dialogs::MessageQuestion& q : rig.answers.messageQuestions()) told << q.title + ": " + q.text;
    // Two buttons were clicked, so a failure is told twice with the same text, while a plain
    // cancel says nothing.
    QCOMPARE(told, fails ? QStringList(2, "Graph Setup: No colour dialog on this display") : QStringList());
    QCOMPARE(rig.graph.plotColor(3), line);
    QCOMPARE(rig.graph.plotAreaColor(), area);
    QVERIFY(rig.log.messages().isEmpty());
}

// The test class is declared in a .cpp file, so its moc output has to be included below for
// Q_OBJECT to link.
QTEST_MAIN(TestGraphDialog)
#include "test_graph_dialog.moc"
