// The waveform browser in the real main window: opening with acquisition
// paused, the preview, "Load" onto the overlay slots, refused files, and a
// saved waveform loaded back onto the trace it was saved from; overlays on
// screen under live blocks.

#include <QRadioButton>
#include "acquisition/live_controls.h"
#include "acquisition/scale_controls.h"
#include "acquisition/trace_state.h"
#include "files/frm_load.h"
#include "files/frm_save.h"
#include "files/waveform_browser.h"
#include "language/caption_text.h"
#include "link/link_state.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/graph.h"
#include "platform/slide.h"
#include "platform/user_settings.h"
#include "saved_files.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::SavedWaveform;
using vq::test::Sim;

namespace {

// Opens the browser with the main window's Load button; `whileOpen` runs once
// it is shown, and the browser is closed afterwards if it is still open.
void browse(FrmDSO& w, const std::function<void(FrmLoad&)>& whileOpen) {
    FrmLoad& f = *w.windows().window<FrmLoad>(WindowId::Load);
    vq::test::onceShown(f, [&f, whileOpen] {
        whileOpen(f);
        if (f.isVisible()) f.cmdCancel->click();
    });
    w.controls().cmdLoad->click();
}

void choose(FrmLoad& f, const QString& name) {
    const QList<QListWidgetItem*> found = f.fileCSV->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    f.fileCSV->setCurrentItem(found.first());
}

QList<double> ys(const Graph& graph, int slot, int count) {
    QList<double> y;
    for (const QPointF& p : graph.plotData(slot).mid(0, count)) y << p.y();
    return y;
}

// The main window, connected to the simulator when `connect` is set.
struct Window {
    ProgramFolder folder;
    Sim sim;
    std::unique_ptr<FrmDSO> w;
    explicit Window(bool connect = true) {
        if (connect && sim.ok()) qputenv("VQ410_COM2", sim.device().toLocal8Bit());
        // The last file chosen lay in the program folder, so the browser opens there.
        rememberDocumentFolder(folder.file(QStringLiteral("last.inf")));
        w = std::make_unique<FrmDSO>();
        w->show();
        if (connect) w->controls().cmdStart->click();
    }
    SavedWaveform saved(const QString& base) const { return SavedWaveform{folder.path(), base}; }
    int logLines() const { return int(w->errorLog().text().count(QStringLiteral("\r\n"))); }
};

}  // namespace

class TestWaveformBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void opensAtTheLastFolderWithAcquisitionPaused();
    void previewLabelsEachLineAndFindsAMovedPicture();
    void refusedDescriptionLeavesNothingToLoad();
    void loadDrawsBothCurvesAtTheirSavedPositions();
    void aSingleColumnChannel2Waveform();
    void aRefusedDataFileIsToldAndDrawsNothing();
    void curve2WithoutASlotIsLoggedAndReplacesNothing();
    void savedThenLoadedLiesOnTheSavedTrace();
    void picturesInEnglishAndRussian();
    void overlaysStayOnScreenUnderLiveBlocks();
};

void TestWaveformBrowser::opensAtTheLastFolderWithAcquisitionPaused() {
    Window win;
    VQ_REQUIRE_SIM(win.sim);
    FrmDSO& w = *win.w;
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(win.saved("b").write());
    QVERIFY(win.saved("a").write());
    QVERIFY(QDir(win.folder.path()).mkdir("sub"));

    bool checked = false;
    const qsizetype mark = win.sim.mark();
    browse(w, [&](FrmLoad& f) {
        QCOMPARE(w.channel().state().phase, LinkPhase::Paused);
        // Nothing is requested while the browser is open: only the sentinel
        // follows a request that may have gone out before the pause.
        QCOMPARE(w.channel().SendDSOCmd(QStringLiteral("*IDN?")), QStringLiteral("VELNOR,VQ-410,SIM,1.0"));
        QStringList sent = win.sim.linesSince(mark);
        if (sent.value(0) == QStringLiteral(":ACQ1:POIN")) sent.removeFirst();
        QCOMPARE(sent, QStringList{"*IDN?"});
        QCOMPARE(QDir(f.folder()), QDir(win.folder.path()));
        QCOMPARE(f.fileNames(), (QStringList{"a.inf", "b.inf"}));
        const QList<BrowsePlace>& places = f.places();
        QCOMPARE(places.first().kind, BrowsePlace::Kind::Home);
        QCOMPARE(places.last().path, QStringLiteral("/"));
        QCOMPARE(places[f.driveCSV->currentIndex()].kind, BrowsePlace::Kind::ProgramFolder);
        // Choosing another folder lists its files.
        f.showFolder(win.folder.file("sub"));
        QVERIFY(f.fileNames().isEmpty());
        checked = true;
    });
    QVERIFY(checked);
    QVERIFY(!w.windows().window<FrmLoad>(WindowId::Load)->isVisible());
    QVERIFY(w.channel().state().acquiring());

    // Each opening returns to the program folder.
    browse(w, [&](FrmLoad& f) { QCOMPARE(f.fileNames().size(), 2); });
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestWaveformBrowser::previewLabelsEachLineAndFindsAMovedPicture() {
    Window win(false);
    FrmDSO& w = *win.w;
    SavedWaveform moved = win.saved("run1");
    QVERIFY(moved.write());
    // Saved on another machine: line 1 names a folder that is not here.
    QStringList lines = moved.descriptionLines();
    lines[0] = QStringLiteral("C:\\scope\\run1.png");
    QVERIFY(vq::test::writeBytes(moved.path("inf"), vq::test::crlfLines(lines)));

    browse(w, [&](FrmLoad& f) {
        choose(f, "run1.inf");
        QCOMPARE(f.description(), (QStringList{moved.path("csv"), "Ann", "sine and square", "1", "-0.5",
                                               "1.000 V", "500.0 mV", "0"}));
        QVERIFY(f.pictureCSV->pixmap().isNull() == false);
        QCOMPARE(w.windows().behaviour<WaveformBrowser>(WindowId::Load)->CSVBase(),
                 moved.path("csv").chopped(3));
    });
    // The state stays for the next opening; the captions name what each line holds.
    QCOMPARE(w.windows().window<FrmLoad>(WindowId::Load)->description().value(FrmLoad::Ch1VoltsDiv),
             QStringLiteral("1.000 V"));
    QCOMPARE(w.windows().window<FrmLoad>(WindowId::Load)->lblField[FrmLoad::Ch1VoltsDiv]->text(),
             QStringLiteral("Ch1 volts/div :"));
    QCOMPARE(w.windows().window<FrmLoad>(WindowId::Load)->lblField[FrmLoad::TimePosition]->text(),
             QStringLiteral("Time position :"));
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestWaveformBrowser::refusedDescriptionLeavesNothingToLoad() {
    Window win(false);
    FrmDSO& w = *win.w;
    QVERIFY(win.saved("good").write());
    SavedWaveform upper = win.saved("upper");
    upper.pictureExtension = "JPG";
    QVERIFY(upper.write());
    SavedWaveform shortFile = win.saved("short");
    QVERIFY(shortFile.write());
    QVERIFY(vq::test::writeBytes(shortFile.path("inf"),
                                 vq::test::crlfLines(shortFile.descriptionLines().mid(0, 8))));

    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::Message);
    answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    Graph& graph = *w.controls().graphDSO;
    browse(w, [&](FrmLoad& f) {
        QVERIFY(!f.cmdOK->isEnabled());  // nothing chosen yet
        for (const char* name : {"upper.inf", "short.inf"}) {
            choose(f, "good.inf");
            QVERIFY(f.cmdOK->isEnabled());
            QVERIFY(!f.pictureCSV->pixmap().isNull());
            // The refused file stays highlighted, and nothing of the good one looks chosen.
            choose(f, name);
            QCOMPARE(f.fileCSV->currentItem()->text(), QString::fromLatin1(name));
            QVERIFY(!f.cmdOK->isEnabled());
            QCOMPARE(f.description(), QStringList(FrmLoad::kFieldCount, QString()));
            QVERIFY(f.pictureCSV->pixmap().isNull());
            QVERIFY(w.windows().behaviour<WaveformBrowser>(WindowId::Load)->CSVBase().isEmpty());
            // Load, however it is reached, draws nothing.
            w.windows().behaviour<WaveformBrowser>(WindowId::Load)->cmdOK_Click();
            for (int slot = 3; slot <= 6; ++slot) QVERIFY(!graph.plotVisible(slot));
            QVERIFY(f.isVisible());
        }
        choose(f, "good.inf");
        f.cmdOK->click();
        QVERIFY(!f.isVisible());
    });
    QVERIFY(graph.plotVisible(3));
    QCOMPARE(answers.messageQuestions().size(), 2);
    for (const dialogs::MessageQuestion& q : answers.messageQuestions())
        QCOMPARE(q.text, QStringLiteral("File is not correct!"));
    // The picture extension is refused by the message alone; the short file
    // is also logged, once; each Load with nothing chosen is logged.
    QVERIFY2(w.errorLog().text().contains(QStringLiteral("fileCSV_Click : ") + shortFile.path("inf")),
             qPrintable(w.errorLog().text()));
    QCOMPARE(w.errorLog().text().count(QStringLiteral("fileCSV_Click : ")), 1);
    QCOMPARE(w.errorLog().text().count(QStringLiteral("cmdOK_Click : no description file has been chosen")),
             2);
}

void TestWaveformBrowser::loadDrawsBothCurvesAtTheirSavedPositions() {
    Window win;
    VQ_REQUIRE_SIM(win.sim);
    FrmDSO& w = *win.w;
    QVERIFY(win.saved("run1").write());
    browse(w, [&](FrmLoad& f) {
        choose(f, "run1.inf");
        f.cmdOK->click();
        QVERIFY(!f.isVisible());
    });
    Graph& graph = *w.controls().graphDSO;
    QVERIFY(graph.plotVisible(3) && graph.plotVisible(4));
    QCOMPARE(ys(graph, 3, 1), QList<double>{60});
    QCOMPARE(ys(graph, 4, 1), QList<double>{-45});
    // The points no line filled are empty in both curves.
    QCOMPARE(graph.plotData(3).size(), 500);
    QVERIFY(std::isnan(graph.plotData(4).value(1).y()));
    QVERIFY(w.channel().state().acquiring());

    // "Load" again without a new click reloads the last waveform into the next slots.
    browse(w, [&](FrmLoad& f) { f.cmdOK->click(); });
    QVERIFY(graph.plotVisible(5) && graph.plotVisible(6));
    w.controls().cmdRemove->click();
    for (int slot = 3; slot <= 6; ++slot) QVERIFY(!graph.plotVisible(slot));
    QVERIFY(w.channel().state().acquiring());
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestWaveformBrowser::aSingleColumnChannel2Waveform() {
    Window win(false);
    FrmDSO& w = *win.w;
    SavedWaveform only2 = win.saved("only2");
    only2.ch1Position = only2.ch1VoltsDiv = "N";
    only2.ch2Position = "2";
    only2.header = "Channel 2";
    only2.dataLines = {"10", "-20"};
    QVERIFY(only2.write());
    Graph& graph = *w.controls().graphDSO;

    browse(w, [&](FrmLoad& f) {
        choose(f, "only2.inf");
        f.cb2->setChecked(false);
        f.cmdOK->click();
        QVERIFY(!f.isVisible());  // nothing to draw, but the browser closes
    });
    for (int slot = 3; slot <= 6; ++slot) QVERIFY(!graph.plotVisible(slot));

    browse(w, [&](FrmLoad& f) {
        f.cb2->setChecked(true);
        f.cmdOK->click();
    });
    QCOMPARE(ys(graph, 3, 2), (QList<double>{110, 80}));
    QVERIFY(!graph.plotVisible(4));
    QVERIFY(w.errorLog().text().isEmpty());
}

void TestWaveformBrowser::aRefusedDataFileIsToldAndDrawsNothing() {
    Window win;
    VQ_REQUIRE_SIM(win.sim);
    FrmDSO& w = *win.w;
    SavedWaveform empty = win.saved("empty");
    QVERIFY(empty.write());
    QVERIFY(vq::test::writeBytes(empty.path("csv"), "No Measured Data!"));

    QVERIFY(w.channel().state().acquiring());
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::Message);
    answers.answerMessages([](QWidget*, const dialogs::MessageQuestion&) { return true; });
    bool stayedOpen = false;
    browse(w, [&](FrmLoad& f) {
        choose(f, "empty.inf");
        f.cmdOK->click();
        stayedOpen = f.isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(answers.messageQuestions().size(), 1);
    QCOMPARE(answers.messageQuestions().first().text, QStringLiteral("File is not correct!"));
    for (int slot = 3; slot <= 6; ++slot) QVERIFY(!w.controls().graphDSO->plotVisible(slot));
    QCOMPARE(win.logLines(), 1);
    QVERIFY2(w.errorLog().text().contains(QStringLiteral("cmdOK_Click : ") + empty.path("csv")),
             qPrintable(w.errorLog().text()));
    // The file was refused, not the line: once the browser closed, acquisition goes on.
    QCOMPARE(w.channel().state().phase, LinkPhase::Acquiring);
    QVERIFY(w.controls().lblTest->isHidden());
    QCOMPARE(w.channel().replyTimeout(), CmdTimeout(w.channel().timing()));
}

void TestWaveformBrowser::curve2WithoutASlotIsLoggedAndReplacesNothing() {
    Window win(false);
    FrmDSO& w = *win.w;
    QVERIFY(win.saved("run1").write());
    Graph& graph = *w.controls().graphDSO;
    for (int slot = 3; slot <= 5; ++slot) {
        graph.setPlotData(slot, QVector<double>(500, 99.0));
        graph.setPlotVisible(slot, true);
    }
    browse(w, [&](FrmLoad& f) {
        choose(f, "run1.inf");
        f.cmdOK->click();
        QVERIFY(f.isVisible());
    });
    QCOMPARE(ys(graph, 6, 1), QList<double>{60});
    for (int slot = 3; slot <= 5; ++slot) QCOMPARE(ys(graph, slot, 1), QList<double>{99});
    QCOMPARE(win.logLines(), 1);
    QVERIFY2(w.errorLog().text().contains(QStringLiteral("cmdOK_Click : curve 2 not drawn")),
             qPrintable(w.errorLog().text()));

    // All four in use: "Load" draws nothing and says nothing.
    browse(w, [&](FrmLoad& f) {
        f.cmdOK->click();
        QVERIFY(f.isVisible());
    });
    QCOMPARE(win.logLines(), 1);
}

// Both channels live at positions off the 0.02-division grid, saved through
// the real save dialog, then loaded through the browser: the overlays lie
// point for point on the traces that were saved.
void TestWaveformBrowser::savedThenLoadedLiesOnTheSavedTrace() {
    Window win;
    VQ_REQUIRE_SIM(win.sim);
    FrmDSO& w = *win.w;
    MainControls& c = w.controls();
    c.cbCh2->click();
    TraceState& traces = w.liveControls().traces();
    const auto bothArrived = [&] {
        traces.Ch1Block.clear();
        traces.Ch2Block.clear();
        return vq::test::waitUntil([&] { return !traces.Ch1Block.isEmpty() && !traces.Ch2Block.isEmpty(); },
                                   15000);
    };
    QVERIFY(bothArrived());
    for (const auto& [channel, position] : {std::pair{1, 0.33}, std::pair{2, -1.25}}) {
        Slide& slide = w.liveControls().scales().positionSlide(channel);
        slide.setValue(position);
        w.liveControls().scales().slideCH_PointerValueCommitted(channel, slide.value());
    }
    QVERIFY(bothArrived());
    w.channel().StopAcq();
    const QVector<QPointF> trace1 = c.graphDSO->plotData(1);
    const QVector<QPointF> trace2 = c.graphDSO->plotData(2);
    QCOMPARE(trace1.size(), 500);

    // Saved as PNG by the save dialog, under the name the file dialog is answered with.
    dialogs::ScopedAnswers answers(dialogs::ScopedAnswers::Kind::File);
    answers.queueFile(win.folder.file(QStringLiteral("live.png")));
    FrmSave& save = *w.windows().window<FrmSave>(WindowId::Save);
    vq::test::onceShown(save, [&save] {
        save.opFiletype[7]->click();
        save.cmdOK->click();
    });
    c.cmdSave->click();
    QVERIFY(QFile::exists(win.folder.file(QStringLiteral("live.inf"))));
    QVERIFY(QFile::exists(win.folder.file(QStringLiteral("live.csv"))));

    browse(w, [&](FrmLoad& f) {
        choose(f, "live.inf");
        f.cmdOK->click();
    });
    QCOMPARE(c.graphDSO->plotData(3), trace1);
    QCOMPARE(c.graphDSO->plotData(4), trace2);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

void TestWaveformBrowser::picturesInEnglishAndRussian() {
    Window win(false);
    FrmDSO& w = *win.w;
    QVERIFY(win.saved("0203090507").write());
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    for (const auto& [language, name] : {std::pair{0, "english"}, std::pair{3, "russian"}}) {
        w.menu().mnbLA[language]->trigger();
        browse(w, [&, name = QString::fromLatin1(name)](FrmLoad& f) {
            choose(f, "0203090507.inf");
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // The folder tree has listed the program folder's own folder.
            QTRY_VERIFY(f.dirCSV->model()->rowCount(f.dirCSV->rootIndex()) > 0);
            QVERIFY(f.grab().save(out + QStringLiteral("/frm_load_%1.png").arg(name)));
            // Nothing clipped: every caption fits its control.
            for (QLabel* l : f.lblField) QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            for (QAbstractButton* b :
                 {static_cast<QAbstractButton*>(f.cmdOK), static_cast<QAbstractButton*>(f.cmdCancel),
                  static_cast<QAbstractButton*>(f.cb1), static_cast<QAbstractButton*>(f.cb2)})
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        });
    }
    QCOMPARE(plainCaption(w.windows().window<FrmLoad>(WindowId::Load)->cmdOK->text()),
             QStringLiteral("Загрузить"));
}

// Live blocks of channel 1 over overlays inside and outside its trace's
// area, a flat one among them: the window shows what a full redraw of the
// same state shows, after every block.
void TestWaveformBrowser::overlaysStayOnScreenUnderLiveBlocks() {
    Window win;
    VQ_REQUIRE_SIM(win.sim);
    FrmDSO& w = *win.w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Graph& graph = *w.controls().graphDSO;
    TraceState& traces = w.liveControls().traces();
    const auto nextBlock = [&] {
        traces.Ch1Block.clear();
        return vq::test::waitUntil([&] { return !traces.Ch1Block.isEmpty(); }, 15000);
    };
    QVERIFY(nextBlock());

    // Curve 1 flat across the middle of channel 1's trace, curve 2 a ripple above it.
    SavedWaveform wave = win.saved("wave");
    wave.ch1Position = wave.ch2Position = QStringLiteral("0");
    wave.dataLines.clear();
    for (int i = 0; i < 500; ++i)
        wave.dataLines << QStringLiteral("20,%1").arg(150 + int(std::lround(20 * std::sin(i / 9.0))));
    QVERIFY(wave.write());
    browse(w, [&](FrmLoad& f) {
        choose(f, "wave.inf");
        f.cmdOK->click();
    });
    QVERIFY(graph.plotVisible(3) && graph.plotVisible(4));

    const auto graphOnScreen = [&] {
        const QImage window = w.screen()->grabWindow(w.winId()).toImage();
        return window.copy(QRect(graph.mapTo(&w, QPoint(0, 0)), graph.size()));
    };
    for (int block = 0; block < 3; ++block) {
        QVERIFY(nextBlock());
        // Held while the two pictures are taken, so that no block lands between them.
        w.channel().StopAcq();
        QCoreApplication::processEvents();
        const QImage live = graphOnScreen();
        graph.replotNow();
        QCoreApplication::processEvents();
        QCOMPARE(live, graphOnScreen());
        w.channel().StartAcq();
    }
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
}

QTEST_MAIN(TestWaveformBrowser)
#include "test_waveform_browser.moc"
