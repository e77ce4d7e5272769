// The enlarged graph: a click on the graph gives it the room of the controls
// to its right and below it, whatever the window's size, and the next click
// puts every control back as it was; work to show brings the controls back.

#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/text_box.h"
#include "settings/frm_trig.h"
#include "shell/enlarged_view.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include <cmath>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

// Where a control is and whether it shows, as the window's inside holds it.
struct Placed {
    QString name;
    QRect geometry;
    bool hidden = false;
    bool visible = false;
    bool operator==(const Placed&) const = default;
};

QWidget& inside(FrmDSO& w) {
    return *static_cast<QScrollArea*>(w.centralWidget())->widget();
}

// Every control inside the window, in a fixed order, once pending layout work is done.
QList<Placed> layoutOf(FrmDSO& w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<Placed> placed;
    QWidget& root = inside(w);
    for (QWidget* control : root.findChildren<QWidget*>()) {
        if (control->isWindow()) continue;
        const QString name = QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') +
                             control->objectName();
        placed.append({name, QRect(control->mapTo(&root, QPoint(0, 0)), control->size()), control->isHidden(),
                       control->isVisible()});
    }
    return placed;
}

// The controls whose place or showing differ, named for a failure message.
QStringList moved(const QList<Placed>& before, const QList<Placed>& after) {
    QStringList out;
    if (before.size() != after.size())
        return {QStringLiteral("%1 controls, then %2").arg(before.size()).arg(after.size())};
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!(before[i] == after[i])) out << before[i].name;
    return out;
}

void clickGraph(Graph& graph) {
    const QPoint centre(graph.width() / 2, graph.height() / 2);
    QTest::mouseClick(graph.childAt(centre), Qt::LeftButton, {}, centre);
}

QRect placeOf(QWidget& root, const QWidget& control) {
    return QRect(control.mapTo(&root, QPoint(0, 0)), control.size());
}

}  // namespace

class TestEnlargedView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(20.0); }
    void leavesTheControlsOwnShowingAlone();
    void clickEnlargesAndTheNextPutsEverythingBack_data();
    void clickEnlargesAndTheNextPutsEverythingBack();
    void resizedWhileEnlargedComesBackAtTheNewSize();
    void workToShowBringsTheControlsBack();
    void pictures_data();
    void pictures();
};

// A panel hides whole, so what the controls in it show is still their
// owners' business, before, during and after; one already hidden stays so.
void TestEnlargedView::leavesTheControlsOwnShowingAlone() {
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* waiting = new QLabel(QStringLiteral("Waiting"), panel);
    auto* status = new QLabel(QStringLiteral("Stopped"), panel);
    auto* spare = new QLabel(QStringLiteral("spare"), &window);
    waiting->hide();
    spare->hide();
    window.show();
    EnlargedView view({panel, spare});
    QSignalSpy toggled(&view, &EnlargedView::toggled);

    view.toggle();
    QVERIFY(view.isEnlarged());
    QVERIFY(!panel->isVisible());
    waiting->show();  // its owner shows it meanwhile
    status->hide();   // and hides another
    QVERIFY(!waiting->isVisible());
    view.toggle();
    QVERIFY(!view.isEnlarged());
    QVERIFY(panel->isVisible());
    QVERIFY(waiting->isVisible());
    QVERIFY(status->isHidden());
    QVERIFY(spare->isHidden());
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled[0].at(0).toBool(), true);
    QCOMPARE(toggled[1].at(0).toBool(), false);
    view.restore();  // nothing to put back
    QCOMPARE(toggled.count(), 2);
}

void TestEnlargedView::clickEnlargesAndTheNextPutsEverythingBack_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("as the controls ask") << QSize();
    QTest::newRow("large screen") << QSize(1600, 1000);
    QTest::newRow("1024 x 600") << QSize(1024, 600);
}

void TestEnlargedView::clickEnlargesAndTheNextPutsEverythingBack() {
    QFETCH(QSize, size);
    ProgramFolder folder;
    FrmDSO w;
    MainControls& c = w.controls();
    w.resize(size.isValid() ? size : w.sizeHint());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget& root = inside(w);
    const QList<Placed> before = layoutOf(w);
    const QRect graphBefore = placeOf(root, *c.graphDSO);

    clickGraph(*c.graphDSO);
    QVERIFY(w.enlargedView().isEnlarged());
    QTRY_VERIFY(c.graphDSO->width() > graphBefore.width() && c.graphDSO->height() > graphBefore.height());
    for (QWidget* gone : c.besideGraph()) QVERIFY2(!gone->isVisible(), qPrintable(gone->objectName()));
    // The graph reaches into the room the right-hand controls and those below it had.
    const QRect graph = placeOf(root, *c.graphDSO);
    const int margins = 2 * graph.left();
    QVERIFY2(graph.width() >= root.width() - margins, qPrintable(QString::number(graph.width())));
    QVERIFY(graph.height() >= root.height() - margins - c.cmdSave->height() - 12);
    // The Save, Load, Print and Graph buttons stay, in one row under it.
    for (QPushButton* kept : {c.cmdSave, c.cmdLoad, c.cmdPrint, c.cmdGraph}) {
        const QRect place = placeOf(root, *kept);
        QVERIFY2(kept->isVisible(), qPrintable(kept->objectName()));
        QVERIFY2(place.top() > graph.bottom(), qPrintable(kept->objectName()));
        QCOMPARE(place.top(), placeOf(root, *c.cmdSave).top());
        QVERIFY2(kept->width() >= kept->sizeHint().width(), qPrintable(kept->objectName()));
    }
    // What the controls inside show is untouched: only the four make way.
    const QList<Placed> enlarged = layoutOf(w);
    QStringList changedShowing;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (enlarged[i].hidden != before[i].hidden) changedShowing << before[i].name;
    QCOMPARE(changedShowing.size(), c.besideGraph().size());

    clickGraph(*c.graphDSO);
    QVERIFY(!w.enlargedView().isEnlarged());
    QTRY_VERIFY2(moved(before, layoutOf(w)).isEmpty(), qPrintable(moved(before, layoutOf(w)).join(", ")));
}

void TestEnlargedView::resizedWhileEnlargedComesBackAtTheNewSize() {
    ProgramFolder folder;
    FrmDSO w;
    const QSize large(1500, 950);
    w.resize(large);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.size(), large);
    const QList<Placed> atLarge = layoutOf(w);

    w.resize(w.sizeHint());
    QTRY_COMPARE(w.size(), w.sizeHint());
    clickGraph(*w.controls().graphDSO);
    w.resize(large);
    QTRY_COMPARE(w.size(), large);
    // The graph takes the window's whole width at its new size, less the margins.
    QTRY_VERIFY(w.controls().graphDSO->width() >= large.width() - 40);
    clickGraph(*w.controls().graphDSO);
    QTRY_VERIFY2(moved(atLarge, layoutOf(w)).isEmpty(), qPrintable(moved(atLarge, layoutOf(w)).join(", ")));
}

// A handler that shows "Waiting" while enlarged brings the status and the
// message box back, so what it does is seen.
void TestEnlargedView::workToShowBringsTheControlsBack() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.path().toLocal8Bit());
    FrmDSO w;
    MainControls& c = w.controls();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickGraph(*c.graphDSO);
    QVERIFY(w.enlargedView().isEnlarged());

    bool seen = false;
    FrmTrig& trig = *w.windows().window<FrmTrig>(WindowId::Trig);
    test::onceReady(trig, *trig.cmdOK, [&] {
        seen = !w.enlargedView().isEnlarged() && c.rightPanel->isVisible() && c.txtMsg->isVisible() &&
               c.txtMsg->toPlainText().contains(QStringLiteral(":TRIG:SOUR?"));
        trig.cmdCancel->click();
    });
    w.menu().mnbTrig->trigger();
    QVERIFY(seen);
}

void TestEnlargedView::pictures_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << 1 << "en";
    QTest::newRow("Chinese") << 2 << "zh";
    QTest::newRow("Russian") << 4 << "ru";
}

void TestEnlargedView::pictures() {
    QFETCH(int, language);
    QFETCH(QString, name);
    ProgramFolder folder;
    FrmDSO w;
    w.menu().mnbLA[language - 1]->trigger();
    w.resize(w.sizeHint());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MainControls& c = w.controls();
    // Two traces as the instrument draws them, the second as dots.
    QVector<double> sine, square;
    for (int i = 0; i < 500; ++i) {
        sine << std::round(120 * std::sin(i / 40.0));
        square << ((i / 60) % 2 ? -80.0 : 40.0);
    }
    c.graphDSO->setPlotData(1, sine);
    c.graphDSO->setPlotData(2, square);
    c.graphDSO->setPlotVisible(2, true);
    c.graphDSO->setPlotLineStyle(2, Graph::kLineNone);
    c.graphDSO->setPlotPointStyle(2, Graph::kPointDot);
    const QSize normal = c.graphDSO->size();
    clickGraph(*c.graphDSO);
    QTRY_VERIFY(c.graphDSO->width() > normal.width());
    layoutOf(w);
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(w.grab().save(out + QStringLiteral("/graph_enlarged_%1.png").arg(name)));
}

QTEST_MAIN(TestEnlargedView)
#include "test_enlarged_view.moc"
