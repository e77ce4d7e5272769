// The graph appearance dialog in the real main window against the simulator:
// the Graph button opens it while live acquisition keeps running, OK and
// Cancel send nothing, a click during a reply wait opens it once the wait
// is over, the program may end while it is open, and it is pictured in
// English, Chinese and Russian.

#include "acquisition/appearance_controls.h"
#include "acquisition/frm_graph.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vq;
using vq::dialogs::ScopedAnswers;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 20.0;
const QString kSentinel = QStringLiteral("*IDN?");

void pointCom2At(const Sim& sim) {
    qputenv("VQ410_COM2", sim.path().toLocal8Bit());
}

// The lines the simulator received since `mark` up to the sentinel query,
// which is sent now: acquisition's block requests left out, as they go on throughout.
QStringList sentSince(FrmDSO& w, const Sim& sim, qsizetype mark) {
    w.channel().SendDSOCmd(kSentinel);
    sim.waitForLine(kSentinel, mark);
    QStringList lines = sim.linesSince(mark);
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral(":ACQ")); });
    return lines;
}

}  // namespace

class TestGraphButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void okAndCancelWhileAcquisitionRuns();
    void clickDuringAReplyWaitOpensOnceItIsOver();
    void programEndsWhileTheDialogIsOpen();
    void pictures_data();
    void pictures();
};

void TestGraphButton::okAndCancelWhileAcquisitionRuns() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    MainControls& c = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    c.cmdStart->click();
    QVERIFY(w.channel().state().acquiring());
    FrmGraph& dialog = *w.windows().window<FrmGraph>(WindowId::Graph);
    Graph& graph = *c.graphDSO;
    ScopedAnswers answers(ScopedAnswers::Kind::Colour);
    answers.queueColour(QColor(250, 120, 0));

    // Cancel after a choice: the graph stays as drawn, nothing is sent.
    const QColor chan1 = graph.plotColor(1);
    qsizetype mark = sim.mark();
    bool checked = false;
    test::onceShown(dialog, [&] {
        QVERIFY(dialog.isModal());
        QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
        dialog.cmdLine[0]->click();
        dialog.opDot[1]->click();
        checked = true;
        dialog.cmdCancel->click();
    });
    c.cmdGraph->click();
    QVERIFY(checked);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(graph.plotColor(1), chan1);
    QCOMPARE(graph.plotLineStyle(2), Graph::kLineSolid);
    QCOMPARE(sentSince(w, sim, mark), QStringList{kSentinel});

    // OK: the choices reach the graph, and still nothing reaches the line.
    answers.queueColour(QColor(250, 120, 0));
    mark = sim.mark();
    test::onceShown(dialog, [&] {
        QCOMPARE(dialog.cmdLine[0]->colour(), chan1);
        dialog.cmdLine[0]->click();
        dialog.opDot[1]->click();
        dialog.cmdOK->click();
    });
    c.cmdGraph->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(graph.plotColor(1), QColor(250, 120, 0));
    QCOMPARE(graph.plotPointStyle(2), Graph::kPointDot);
    QCOMPARE(sentSince(w, sim, mark), QStringList{kSentinel});
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(c.lblTest->isHidden());
    QVERIFY(answers.unanswered().isEmpty());
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

// Shown from inside the wait, the modal dialog would hold the reply up until
// it closed and the query would be given up; it opens once the reply is in.
void TestGraphButton::clickDuringAReplyWaitOpensOnceItIsOver() {
    ProgramFolder folder;
    Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=200")});
    VQ_REQUIRE_SIM(sim);
    pointCom2At(sim);
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrmGraph& dialog = *w.windows().window<FrmGraph>(WindowId::Graph);
    bool clickedWhileBusy = false;
    bool shown = false;
    bool shownWhileBusy = false;
    test::onceShown(dialog, [&] {
        shown = true;
        shownWhileBusy = w.channel().busy();
        dialog.cmdCancel->click();
    });
    QMetaObject::invokeMethod(
        &w,
        [&] {
            clickedWhileBusy = w.channel().busy();
            w.controls().cmdGraph->click();
        },
        Qt::QueuedConnection);
    QCOMPARE(w.channel().SendDSOCmd(kSentinel), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
    QVERIFY(clickedWhileBusy);
    QTRY_VERIFY(shown);
    QVERIFY(!shownWhileBusy);
    QVERIFY(!dialog.isVisible());
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

// SIGTERM or the close box while the dialog is up: the window shuts down and
// the dialog and its behaviour go with it, without anything touching them.
void TestGraphButton::programEndsWhileTheDialogIsOpen() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    test::onceShown(*w.windows().window<FrmGraph>(WindowId::Graph), [&w] { w.closeUnattended(); });
    w.controls().cmdGraph->click();
    QVERIFY(w.isShutDown());
    QVERIFY(!w.windows().window<FrmGraph>(WindowId::Graph));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

void TestGraphButton::pictures_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << 1 << "en"
                             << "Graph Setup";
    QTest::newRow("Chinese") << 2 << "zh" << QString::fromUtf8("图形设置");
    QTest::newRow("Russian") << 4 << "ru" << QString::fromUtf8("Настройка графика");
}

void TestGraphButton::pictures() {
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.menu().mnbLA[language - 1]->trigger();
    FrmGraph& dialog = *w.windows().window<FrmGraph>(WindowId::Graph);
    QCOMPARE(dialog.windowTitle(), caption);
    // One row drawn dotted, as a user sees it after choosing Dot.
    w.controls().graphDSO->setPlotLineStyle(2, Graph::kLineNone);

    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QStringList problems;
    bool pictured = false;
    test::onceShown(dialog, [&] {
        problems << test::squeezedCaptions(dialog);
        pictured = dialog.grab().save(out + QStringLiteral("/frm_graph_%1.png").arg(name));
        dialog.cmdCancel->click();
    });
    w.controls().cmdGraph->click();
    QVERIFY(pictured);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestGraphButton)
#include "test_graph_button.moc"
