// Both live traces from the simulator with time cursors, drawn offscreen and saved as a picture.
#include "acq_rig.h"

#include "link/protocol.h"

#include <QDir>
#include <QGridLayout>

using acqtest::Rig;
using vq::test::Sim;

// Runs the live path from Start to the drawn traces, with the rig's own timer making the ticks,
// and leaves a picture for a person to look at.
class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vq::clock::setTimeScale(acqtest::kTimeScale); }
    void liveTracesWithTimeCursors();
};

void TestPicture::liveTracesWithTimeCursors() {
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    Rig rig(sim.device());
    // A layout built on the window takes the rig's widgets in as its children, so one grab of the
    // window shows them all.
    auto* grid = new QGridLayout(&rig.window);
    grid->addWidget(rig.graphDSO, 0, 0, 1, 4);
    grid->addWidget(rig.lblChan1, 1, 0);
    grid->addWidget(rig.lblChan2, 1, 1);
    grid->addWidget(rig.lblTime, 1, 2);
    grid->addWidget(rig.lblConnect, 1, 3);
    grid->addWidget(rig.knobChan1, 2, 0);
    grid->addWidget(rig.knobChan2, 2, 1);
    grid->addWidget(rig.knobTime, 2, 2);
    // The four cursor controls share one grid cell, so they get a small row of their own.
    auto* cursorFrame = new QWidget(&rig.window);
    auto* cursorRow = new QHBoxLayout(cursorFrame);
    for (QWidget* w : std::initializer_list<QWidget*>{rig.opOff, rig.opVoltage, rig.opTime, rig.cbCurChan})
        cursorRow->addWidget(w);
    grid->addWidget(cursorFrame, 2, 3);
    grid->addWidget(rig.slideCH1, 3, 0);
    grid->addWidget(rig.slideCH2, 3, 1);
    grid->addWidget(rig.slideTime, 3, 2);
    grid->addWidget(rig.slideTrig, 3, 3);
    grid->addWidget(rig.cmdStart, 4, 0);
    grid->addWidget(rig.cmdRunStop, 4, 1);
    grid->addWidget(rig.cbCh1, 4, 2);
    grid->addWidget(rig.cbCh2, 4, 3);
    grid->addWidget(rig.spConnect, 5, 0);
    grid->addWidget(rig.txtMsg, 5, 1, 1, 3);
    rig.cbMath->hide();
    rig.window.resize(1000, 900);
    rig.window.show();

    rig.cmdStart->click();
    QVERIFY(rig.channel.Connected());
    // Channel 2 has to be displayed as well, or the ticks would stay on channel 1 and the wait
    // below would run out.
    rig.cbCh2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.traces().Ch1Block.isEmpty() && !rig.traces().Ch2Block.isEmpty(), 10000);
    rig.knobChan1->setPosition(8);
    rig.knobChan2->setPosition(8);
    rig.knobTime->setPosition(17);
    rig.slideCH2->setValue(-2);
    // The slider's signals are sent by hand after setting the value, in the order of a drag and
    // its release, so that the handlers connected to them run.
    emit rig.slideCH2->valueChanging(-2);
    emit rig.slideCH2->pointerValueCommitted(-2);
    rig.opTime->click();
    rig.graphDSO->setCursorX(1, -100);
    // Cursor 1 goes to x = -100, which reads -2.00 msec at this time setting, or 50 units to the
    // millisecond. The caption's difference is P1 - P2: -2.00 - 1.00 = -3.00.
    emit rig.graphDSO->cursorMoved(1, -100, 0, false);

    // The live ticks fetch a fresh block of each channel after the last change.
    rig.traces().Ch1Block.clear();
    // Both blocks were already filled by the first wait. Without emptying them the next wait would
    // succeed at once on data from before the changes.
    rig.traces().Ch2Block.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.traces().Ch1Block.isEmpty() && !rig.traces().Ch2Block.isEmpty(), 10000);
    QCOMPARE(rig.graphDSO->plotData(1).size(), vq::kSampleCount);
    QCOMPARE(rig.graphDSO->plotData(2).size(), vq::kSampleCount);
    QCOMPARE(rig.graphDSO->axisCaption(vq::Graph::Axis::X),
             QString("P1 = -2.00(msec),P2 = 1.00(msec)   Diff T = -3.00(msec)"));
    QCOMPARE(rig.log.messages(), QStringList());

    // Brings the graph up to date before the grab, so that the picture does not miss the last
    // change.
    rig.graphDSO->replotNow();
    const QString folder = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath("acquisition_live.png");
    // save() returns false if the file cannot be written, so a bad output folder fails the test
    // here.
    QVERIFY(rig.window.grab().save(file));
    QVERIFY(QFileInfo(file).size() > 0);
}

QTEST_MAIN(TestPicture)
#include "test_picture.moc"
