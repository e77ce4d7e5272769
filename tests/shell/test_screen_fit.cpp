// The main window and its dialogs on a 1024 x 600 screen, in every shipped
// language: every control can be reached and read, none covers another, and
// only the graph (and, with tall fonts, the knobs) gives up room; enlarged,
// the graph takes the room. The
// offscreen screen is made that size before the application starts.

#include "measure/measure_readout.h"
#include "platform/graph.h"
#include "platform/knob.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;

namespace {

constexpr QSize kSmallScreen{1024, 600};

// A program folder whose setup chooses `language`.
std::unique_ptr<ProgramFolder> folderInLanguage(int language) {
    auto folder = std::make_unique<ProgramFolder>();
    QFile file(folder->file(QStringLiteral("default.dso")));
    if (!file.open(QIODevice::ReadOnly)) return folder;
    QByteArray setup = file.readAll();
    file.close();
    setup.replace("Language,1,1", "Language,1," + QByteArray::number(language));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(setup);
    return folder;
}

// The controls on the screen: named, visible widgets, without Qt's own parts.
QList<QWidget*> controlsOf(const QWidget& root) {
    QList<QWidget*> found;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            found << w;
    return found;
}

// A control inside a scroll area (the save dialog's 1:1 picture) is reached by scrolling.
bool insideScrollArea(const QWidget& root, const QWidget& control) {
    for (const QWidget* w = control.parentWidget(); w && w != &root; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
    return false;
}

QRect placeIn(const QWidget& root, const QWidget& control) {
    return {control.mapTo(&root, QPoint(0, 0)), control.size()};
}

QString nameOf(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return label ? QStringLiteral("%1 \"%2\"").arg(w->objectName(), label->text()) : w->objectName();
}

// The least size a layout may give a control: what it asks for, or what it was set to.
QSize leastSize(const QWidget& w) {
    const QSize hint = w.minimumSizeHint();
    return {w.minimumWidth() > 0 ? w.minimumWidth() : hint.width(),
            w.minimumHeight() > 0 ? w.minimumHeight() : hint.height()};
}

// Controls squeezed below their least size, and pairs of controls that
// overlap where neither holds the other.
QStringList layoutFaults(const QWidget& root) {
    QStringList faults;
    const QList<QWidget*> controls = controlsOf(root);
    for (const QWidget* c : controls) {
        const QSize least = leastSize(*c);
        if (c->width() < least.width() || c->height() < least.height())
            faults
                << QStringLiteral("%1 squeezed to %2 x %3").arg(nameOf(c)).arg(c->width()).arg(c->height());
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            if (placeIn(root, *a).intersects(placeIn(root, *b)))
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(a), nameOf(b));
        }
    return faults;
}

// Controls a user cannot bring into view whole by scrolling.
QStringList unreachable(const QScrollArea& scroll) {
    QStringList faults;
    const QWidget& content = *scroll.widget();
    const QSize view = scroll.viewport()->size();
    const QRect reach(0, 0, view.width() + scroll.horizontalScrollBar()->maximum(),
                      view.height() + scroll.verticalScrollBar()->maximum());
    for (const QWidget* c : controlsOf(content)) {
        const QRect place = placeIn(content, *c);
        if (place.isEmpty() || !content.rect().contains(place) || !reach.contains(place) ||
            place.width() > view.width() || place.height() > view.height())
            faults << QStringLiteral("%1 at %2,%3 %4 x %5")
                          .arg(nameOf(c))
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height());
    }
    return faults;
}

const QScrollArea& scrollOf(const FrmDSO& w) {
    return *w.findChild<QScrollArea*>(QStringLiteral("scrollDSO"));
}

// Lets every layout take in what changed, from the controls up to the window.
void relayout() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

void settle(QWidget& window, QSize size) {
    window.resize(size);
    relayout();
}

QString picturePath(const QString& name) {
    return qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath()) + QLatin1Char('/') + name;
}

// The graph and the knobs are drawn at any size: they alone may get less than
// they ask for (never less than their least size), and take it back when the
// window grows. Which of them gives up room depends on the fonts' heights.
bool drawnAtAnySize(FrmDSO& w, const QWidget* c) {
    const Graph* graph = w.controls().graphDSO;
    return c == graph || graph->isAncestorOf(c) || qobject_cast<const Knob*>(c);
}

void addLanguageRows() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("tag");
    QTest::newRow("English") << 1 << QStringLiteral("en");
    QTest::newRow("Chinese") << 2 << QStringLiteral("zh");
    QTest::newRow("French") << 3 << QStringLiteral("fr");
    QTest::newRow("Russian") << 4 << QStringLiteral("ru");
}

}  // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void mainWindowFitsTheSmallScreen_data() { addLanguageRows(); }
    void mainWindowFitsTheSmallScreen();
    void enlargedTheGraphTakesTheRoom_data() { addLanguageRows(); }
    void enlargedTheGraphTakesTheRoom();
    void dialogsFitTheSmallScreen_data() { addLanguageRows(); }
    void dialogsFitTheSmallScreen();
};

void TestScreenFit::mainWindowFitsTheSmallScreen() {
    QFETCH(int, language);
    QFETCH(QString, tag);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kSmallScreen);
    const auto folder = folderInLanguage(language);
    FrmDSO w;
    QVERIFY2(w.width() <= kSmallScreen.width() && w.height() <= kSmallScreen.height(),
             qPrintable(QStringLiteral("starts at %1 x %2").arg(w.width()).arg(w.height())));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    settle(w, kSmallScreen);
    QCOMPARE(w.size(), kSmallScreen);
    QVERIFY(w.grab().save(picturePath(QStringLiteral("main_window_1024x600_%1.png").arg(tag))));

    const QScrollArea& scroll = scrollOf(w);
    // Everything fits without scrolling; the graph is smaller than it asks for.
    QCOMPARE(scroll.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(scroll.verticalScrollBar()->maximum(), 0);
    const Graph* graph = w.controls().graphDSO;
    QVERIFY(graph->height() < graph->sizeHint().height());
    for (const QWidget* c : controlsOf(*scroll.widget())) {
        if (drawnAtAnySize(w, c)) continue;
        QVERIFY2(c->height() >= c->sizeHint().height(), qPrintable(nameOf(c)));
    }
    QStringList faults = unreachable(scroll) + layoutFaults(*scroll.widget());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

    // While a setting is sent, "Waiting" names it beside the status, and still
    // nothing is out of reach or covered.
    w.showWaiting(QStringLiteral(":TRIG:EDGE:SLOP POS (attempt 3 of 3)"));
    relayout();
    QVERIFY(w.controls().lblTest->isVisible());
    QVERIFY(w.grab().save(picturePath(QStringLiteral("main_window_1024x600_waiting_%1.png").arg(tag))));
    faults = unreachable(scroll) + layoutFaults(*scroll.widget());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(scroll.horizontalScrollBar()->maximum(), 0);
    w.hideWaiting();

    // Sixteen readings as wide as the instrument's replies make them still fit.
    for (QLabel* label : w.controls().lblMeasure)
        label->setText(readoutCaption(QStringLiteral("Duty Cycle"), 2, QStringLiteral("50.00 %")));
    relayout();
    QVERIFY(w.grab().save(picturePath(QStringLiteral("main_window_1024x600_readings_%1.png").arg(tag))));
    faults = unreachable(scroll) + layoutFaults(*scroll.widget());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(scroll.horizontalScrollBar()->maximum(), 0);
}

void TestScreenFit::enlargedTheGraphTakesTheRoom() {
    QFETCH(int, language);
    const auto folder = folderInLanguage(language);
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    settle(w, kSmallScreen);
    const QScrollArea& scroll = scrollOf(w);
    const Graph* graph = w.controls().graphDSO;
    const QSize smallGraph = graph->size();
    QHash<const QWidget*, int> heights;
    for (const QWidget* c : controlsOf(*scroll.widget())) heights[c] = c->height();

    settle(w, {1600, 1000});
    QVERIFY(graph->width() > smallGraph.width() + 400);
    QVERIFY(graph->height() > smallGraph.height() + 300);
    // Every other control keeps its height and the frames their places beside the graph.
    for (auto it = heights.cbegin(); it != heights.cend(); ++it) {
        if (drawnAtAnySize(w, it.key())) continue;
        QVERIFY2(it.key()->height() == it.value(), qPrintable(nameOf(it.key())));
    }
    QCOMPARE(scroll.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(scroll.verticalScrollBar()->maximum(), 0);
    const QStringList faults = unreachable(scroll) + layoutFaults(*scroll.widget());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// Every dialog the main window owns, and the about box, shown as it opens and
// enlarged: within the screen, every control inside it, none covering another.
void TestScreenFit::dialogsFitTheSmallScreen() {
    QFETCH(int, language);
    QFETCH(QString, tag);
    const auto folder = folderInLanguage(language);
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QList<QDialog*> dialogs;
    for (WindowId id : unloadOrder()) {
        QDialog* dialog = w.windows().window(id);
        QVERIFY2(dialog, windowRow(id).name);
        dialogs << dialog;
    }
    w.aboutBox().mnbVN_Click();
    QVERIFY(w.aboutBox().window());
    dialogs << w.aboutBox().window();

    for (QDialog* dialog : dialogs) {
        const QString name =
            dialog->objectName().isEmpty() ? QStringLiteral("frmAbout") : dialog->objectName();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        relayout();
        const QRect frame = dialog->frameGeometry();
        QVERIFY2(
            frame.width() <= kSmallScreen.width() && frame.height() <= kSmallScreen.height(),
            qPrintable(QStringLiteral("%1 is %2 x %3").arg(name).arg(frame.width()).arg(frame.height())));
        QVERIFY2(dialog->minimumSizeHint().height() <= kSmallScreen.height(), qPrintable(name));
        if (language == 1 || language == 4)
            QVERIFY(dialog->grab().save(picturePath(QStringLiteral("%1_%2.png").arg(name, tag))));
        for (const QSize size : {dialog->size(), dialog->size() * 3 / 2}) {
            settle(*dialog, size);
            QStringList faults = layoutFaults(*dialog);
            for (const QWidget* c : controlsOf(*dialog))
                if (!insideScrollArea(*dialog, *c) && !dialog->rect().contains(placeIn(*dialog, *c)))
                    faults << nameOf(c) + QStringLiteral(" outside");
            QVERIFY2(faults.isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        }
        dialog->hide();
    }
}

// The offscreen screen has the size of a small netbook display from the start.
int main(int argc, char** argv) {
    QTemporaryDir config;
    QFile screens(config.filePath(QStringLiteral("screens.json")));
    if (!config.isValid() || !screens.open(QIODevice::WriteOnly)) return 1;
    screens.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                 "\"height\": %2, \"logicalDpi\": 96, \"dpr\": 1}]}")
                      .arg(kSmallScreen.width())
                      .arg(kSmallScreen.height())
                      .toUtf8());
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen_fit.moc"
