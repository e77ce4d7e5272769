// Knobs, position and trigger slides, and the channel display toggles.
#include "acq_rig.h"

#include "acquisition/trace.h"
#include "link/protocol.h"
#include "link/scale_tables.h"
#include "test_toggles.h"

using acqtest::Rig;
using vq::test::Sim;

namespace {

// Works the rig's knobs, slides, boxes and math list, then compares the commands the simulator
// logged with what the rig shows and stores. Each test builds its own LiveRig with a fresh
// simulator, so no setting carries over to the next. The usual course is to set a scale, take a
// mark once its command is logged, act, and let linesAfter poll for what follows. A mark taken too
// early would count the set-up command as a result. plotY reduces a plot to its heights, so that
// redraws can be compared with decoded blocks.
QVector<double> plotY(const vq::Graph& graph, int plot) {
    QVector<double> y;
    for (const QPointF& p : graph.plotData(plot)) y << p.y();
    return y;
}

// A rig on a fresh simulator with the line open and nothing received yet.
struct LiveRig {
    // Declared before the rig because members are built in this order: the rig needs the device
    // name, and on destruction it goes before the simulator does.
    Sim sim;
    Rig rig{sim.device()};
    LiveRig() { rig.openLine(); }
    // The commands logged since the mark, once `count` have arrived; the
    // waveform requests of live ticks in between are left out.
    QStringList linesAfter(qsizetype mark, qsizetype count) const {
        // On a timeout this holds whatever did arrive, so the caller's comparison fails and shows
        // the actual commands.
        QStringList commands;
        vq::test::waitUntil(
            [&] {
                // Each poll reads the log again from the mark, so without clearing, earlier lines
                // would be added twice.
                commands.clear();
                for (const QString& line : sim.linesSince(mark))
                    if (!line.startsWith(QStringLiteral(":ACQ"))) commands << line;
                // More than `count` also ends the wait, so a surplus command already logged stays
                // in the list and breaks a whole-list comparison.
                return commands.size() >= count;
            },
            5000);
        return commands;
    }
};

// Stands in for the user letting go of a slide. The value is set before the signal goes out, so a
// handler sees the same number in the slide and in the argument.
void commit(vq::Slide& slide, double value) {
    slide.setValue(value);
    emit slide.pointerValueCommitted(value);
}

}  // namespace

class TestScales : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the clock is already scaled when the first
    // rig is made.
    void initTestCase() { vq::clock::setTimeScale(acqtest::kTimeScale); }
    void knobSendsRowAndShowsLabel_data();
    void knobSendsRowAndShowsLabel();
    void knobRecomputesCursorReadout();
    void channelPositionSendsOffset_data();
    void channelPositionSendsOffset();
    void positionRedrawsLastBlock();
    void positionWithoutScaleOrBlockIsLogged();
    void horizontalPositionSendsDelay();
    void horizontalPositionWithoutTimeScaleStaysStopped();
    void triggerLevelOnRelease();
    void captionsFollowMovingSlides();
    void channelCountFollowsClicks();
    void channelBoxesFollowEveryWayOfToggling_data();
    void channelBoxesFollowEveryWayOfToggling();
    void mathSelectionSendsCommand();
};

void TestScales::knobSendsRowAndShowsLabel_data() {
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("label");
    // Knobs 1 and 2 are the channels and 3 is the time base. The command carries the row's value
    // text and the label its readable form: volts row 10 is "5" and "5.000 V".
    QTest::newRow("channel 2 row 10") << 2 << 10 << ":CHAN2:SCAL 5"
                                      << "5.000 V";
    QTest::newRow("time row 28") << 3 << 28 << ":TIM:SCAL 5"
                                 << "5.000 s";
    QTest::newRow("channel 1 row 0") << 1 << 0 << ":CHAN1:SCAL 2E-3"
                                     << "2.000 mV";
    QTest::newRow("channel 1 row 7") << 1 << 7 << ":CHAN1:SCAL 5E-1"
                                     << "500.0 mV";
    QTest::newRow("time row 16") << 3 << 16 << ":TIM:SCAL 5E-4"
                                 << "500.0 us";
}

void TestScales::knobSendsRowAndShowsLabel() {
    QFETCH(int, knob);
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QString, label);
    LiveRig r;
    vq::Knob* knobs[] = {r.rig.knobChan1, r.rig.knobChan2, r.rig.knobTime};
    QLabel* labels[] = {r.rig.lblChan1, r.rig.lblChan2, r.rig.lblTime};
    // Row 0 is where a knob starts; come from another row so the turn is a change.
    const char* rowOne[] = {":CHAN1:SCAL 5E-3", ":CHAN2:SCAL 5E-3", ":TIM:SCAL 5E-9"};
    if (row == 0) knobs[knob - 1]->setPosition(1);
    // For row 0 the mark must wait until the row 1 command is logged; otherwise that command could
    // arrive after the mark and be taken for the result.
    const qsizetype mark = row == 0 ? r.sim.markAfter(QString::fromLatin1(rowOne[knob - 1])) : r.sim.mark();
    knobs[knob - 1]->setPosition(row);
    QCOMPARE(r.linesAfter(mark, 1), QStringList{command});
    QCOMPARE(labels[knob - 1]->text(), label);
}

void TestScales::knobRecomputesCursorReadout() {
    LiveRig r;
    // Row 18 is 2 ms per division, so the 2.00 msec at P2 is one division. The difference is P1 -
    // P2, hence negative.
    r.rig.knobTime->setPosition(18);
    r.rig.opTime->click();
    QCOMPARE(r.rig.graphDSO->axisCaption(vq::Graph::Axis::X),
             QString("P1 = 0.00(msec),P2 = 2.00(msec)   Diff T = -2.00(msec)"));
    // The caption has to follow the knob without a second click on the option: at row 16 the same
    // division is 500 us, and the unit changes too.
    r.rig.knobTime->setPosition(16);
    QCOMPARE(r.rig.graphDSO->axisCaption(vq::Graph::Axis::X),
             QString("P1 = 0.00(usec),P2 = 500.00(usec)   Diff T = -500.00(usec)"));
    r.rig.knobChan1->setPosition(7);
    r.rig.opVoltage->click();
    // Going from 500 mV to 1 V per division must rescale the voltage readout: cursors at -2 and -3
    // divisions now read -2.00 and -3.00 V.
    r.rig.knobChan1->setPosition(8);
    QCOMPARE(r.rig.graphDSO->axisCaption(vq::Graph::Axis::X),
             QString("P1 = -2.00(V)  ,  P2 = -3.00(V)        Diff V = 1.00(V)"));
}

void TestScales::channelPositionSendsOffset_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("counts");
    // The offset sent is divisions times volts per division, 2 * 0.5 V = 1 V, while the stored
    // position stays in divisions. The counts are 50 per division whatever the scale, so 100 both
    // here and at 1 V.
    QTest::newRow("500 mV, 2 div: 1 V") << 1 << 7 << 2.0 << ":CHAN1:OFFS 1E0" << 2.0 << 100;
    QTest::newRow("1 V, 2 div: factor 1") << 1 << 8 << 2.0 << ":CHAN1:OFFS 2E0" << 2.0 << 100;
    QTest::newRow("channel 1 keeps 2.5") << 1 << 8 << 2.5 << ":CHAN1:OFFS 2.5E0" << 2.5 << 125;
    QTest::newRow("channel 2 keeps 2.5") << 2 << 8 << 2.5 << ":CHAN2:OFFS 2.5E0" << 2.5 << 125;
    QTest::newRow("channel 2 3.5") << 2 << 8 << 3.5 << ":CHAN2:OFFS 3.5E0" << 3.5 << 175;
    // Row 3 is 20 mV, so -0.5 * 0.02 V gives -1E-2, and -0.5 * 50 gives -25 counts.
    QTest::newRow("channel 2 -0.5 at 20 mV") << 2 << 3 << -0.5 << ":CHAN2:OFFS -1E-2" << -0.5 << -25;
    // 0.25 * 50 is 12.5 and goes to the even 12; in the next row 0.35 * 50 is 17.5 and goes to the
    // even 18.
    QTest::newRow("channel 1 0.25: 12") << 1 << 7 << 0.25 << ":CHAN1:OFFS 1.25E-1" << 0.25 << 12;
    QTest::newRow("channel 1 0.35: 18") << 1 << 7 << 0.35 << ":CHAN1:OFFS 1.75E-1" << 0.35 << 18;
}

void TestScales::channelPositionSendsOffset() {
    QFETCH(int, channel);
    QFETCH(int, row);
    QFETCH(double, value);
    QFETCH(QString, command);
    QFETCH(double, stored);
    QFETCH(int, counts);
    LiveRig r;
    // Acquiring with a block to redraw, as a while after Connect: the slide keeps it running.
    r.rig.channel.startAcquisition();
    // Zero samples are enough: 14 header bytes and 500 samples of two bytes. With no block at all
    // the redraw would fail and leave acquisition stopped, as positionWithoutScaleOrBlockIsLogged
    // shows.
    r.rig.traces().Ch1Block = r.rig.traces().Ch2Block = QByteArray(1014, '\0');
    (channel == 1 ? r.rig.knobChan1 : r.rig.knobChan2)->setPosition(row);
    // Waits for the knob's own scale command, so the first command after the mark is the offset.
    const qsizetype mark =
        r.sim.markAfter(QStringLiteral(":CHAN%1:SCAL ").arg(channel) + vq::VoltsDivValue[row]);
    commit(*(channel == 1 ? r.rig.slideCH1 : r.rig.slideCH2), value);
    // value(0) gives an empty string when nothing arrived, so a missing command fails the
    // comparison instead of indexing past the end.
    QCOMPARE(r.linesAfter(mark, 1).value(0), command);
    QCOMPARE(r.rig.positions().position(channel), stored);
    QCOMPARE(int(channel == 1 ? r.rig.positions().Ch1PosCounts : r.rig.positions().Ch2PosCounts), counts);
    QVERIFY(r.rig.acquiring());
    QVERIFY(r.rig.channel.AcqPending());
}

void TestScales::positionRedrawsLastBlock() {
    LiveRig r;
    r.rig.knobChan1->setPosition(7);
    QVERIFY(r.rig.tickAndWait());
    const QByteArray block = r.rig.traces().Ch1Block;
    // Heights at position 0, the base for the shifted comparison below.
    const QVector<double> unshifted = plotY(*r.rig.graphDSO, 1);
    commit(*r.rig.slideCH1, 1.5);
    // Redrawn at once from the kept block, shifted by 75 units.
    QVector<double> shifted = unshifted;
    for (double& y : shifted) y += 75;
    QCOMPARE(plotY(*r.rig.graphDSO, 1), shifted);
    // The kept block stays as received. If the shift were written into it, a second move would add
    // to the first.
    QCOMPARE(r.rig.traces().Ch1Block, block);
    // The following live block gets the same shift.
    QVERIFY(r.rig.tickAndWait());
    // The new block may hold other samples, so the expected heights are decoded from it, with 1.5
    // * 50 = 75 as the shift.
    QCOMPARE(plotY(*r.rig.graphDSO, 1), vq::decodeTrace(r.rig.traces().Ch1Block, 75));
    QVERIFY(r.rig.log.messages().isEmpty());
}

void TestScales::positionWithoutScaleOrBlockIsLogged() {
    LiveRig r;
    r.rig.channel.startAcquisition();
    // "Null": nothing sent, nothing stored, and acquisition stays stopped after the failure.
    commit(*r.rig.slideCH1, 1.0);
    QCOMPARE(r.rig.log.messages(),
             QStringList{R"(slideCH1_PointerValueCommitted : Type mismatch: "Null" is not a number)"});
    QCOMPARE(r.rig.positions().Ch1Position, 0.0);
    QVERIFY(!r.rig.acquiring());

    // A scale but no block yet: the offset is sent, the redraw fails.
    r.rig.log.clear();
    r.rig.knobChan2->setPosition(8);
    const qsizetype mark = r.sim.markAfter(QStringLiteral(":CHAN2:SCAL 1"));
    commit(*r.rig.slideCH2, 1.0);
    QCOMPARE(r.linesAfter(mark, 1), QStringList{":CHAN2:OFFS 1E0"});
    QCOMPARE(r.rig.log.messages(), QStringList{"slideCH2_PointerValueCommitted : No waveform block has "
                                               "arrived for channel 2 yet"});
    // The position is stored although the redraw failed, unlike the "Null" case above, where the
    // failure came before anything was kept.
    QCOMPARE(r.rig.positions().Ch2Position, 1.0);
    QVERIFY(!r.rig.acquiring());
}

void TestScales::horizontalPositionSendsDelay() {
    LiveRig r;
    r.rig.channel.startAcquisition();
    r.rig.knobTime->setPosition(16);
    const qsizetype mark = r.sim.markAfter(QStringLiteral(":TIM:SCAL 5E-4"));
    // Three divisions at 500 us give a delay of 1.5 ms.
    commit(*r.rig.slideTime, 3);
    QCOMPARE(r.linesAfter(mark, 1), QStringList{":TIM:DEL 1.5E-3"});
    QVERIFY(r.rig.acquiring());
    r.rig.knobTime->setPosition(26);
    commit(*r.rig.slideTime, -2);
    // The mark is still the first one, so the list begins with the delay already checked, and
    // mid(1) drops it. Row 26 is 1 s per division, so -2 divisions become -2 s.
    QCOMPARE(r.linesAfter(mark, 3).mid(1), (QStringList{":TIM:SCAL 1", ":TIM:DEL -2E0"}));
}

void TestScales::horizontalPositionWithoutTimeScaleStaysStopped() {
    LiveRig r;
    r.rig.channel.startAcquisition();
    commit(*r.rig.slideTime, 3);
    QCOMPARE(r.rig.log.messages(),
             QStringList{R"(slideTime_PointerValueCommitted Type mismatch: "Not I" is not a number)"});
    QVERIFY(!r.rig.acquiring());
    // Gives a stray command time to reach the simulator; checking at once could pass merely
    // because it had not arrived.
    QTest::qWait(20);
    QVERIFY(r.sim.lines().isEmpty());
}

void TestScales::triggerLevelOnRelease() {
    LiveRig r;
    r.rig.slideTrig->setValue(-12);
    // The pointer coordinates differ between the two releases and match neither level: the command
    // must take its number from the slide's value.
    emit r.rig.slideTrig->pointerReleased(1, 0, 3.0, 4.0);
    r.rig.slideTrig->setValue(0.5);
    emit r.rig.slideTrig->pointerReleased(1, 0, 0, 0);
    QCOMPARE(r.linesAfter(0, 2), (QStringList{":TRIG:LEV -1.2E1", ":TRIG:LEV 5E-1"}));
}

void TestScales::captionsFollowMovingSlides() {
    LiveRig r;
    // Only the signal is emitted and the slide's value is left alone, so the caption has to come
    // from the argument.
    emit r.rig.slideCH1->valueChanging(1.5);
    QCOMPARE(r.rig.slideCH1->caption(), QString("Channel One Position : 1.50 Div"));
    emit r.rig.slideCH2->valueChanging(-0.25);
    QCOMPARE(r.rig.slideCH2->caption(), QString("Channel Two Position : -0.25 Div"));
    emit r.rig.slideTime->valueChanging(4);
    QCOMPARE(r.rig.slideTime->caption(), QString("Time Position : 4.00 Div"));
    emit r.rig.slideTrig->valueChanging(-12);
    QCOMPARE(r.rig.slideTrig->caption(), QString("Trigger Level : -12.00 V"));
    QTest::qWait(20);
    // Moving a slide only changes its caption; commands belong to the commit and release signals.
    QVERIFY(r.sim.lines().isEmpty());
}

void TestScales::channelCountFollowsClicks() {
    LiveRig r;
    // A rig starts with channel 1 shown and channel 2 hidden, so the first click on cbCh1 hides a
    // trace.
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(1));
    r.rig.cbCh1->click();
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(0));
    QVERIFY(!r.rig.channel.channelDisplayed(1));
    QVERIFY(!r.rig.graphDSO->plotVisible(1));
    r.rig.cbCh1->click();
    r.rig.cbCh2->click();
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(2));
    QVERIFY(r.rig.channel.channelDisplayed(1) && r.rig.channel.channelDisplayed(2));
    QVERIFY(r.rig.graphDSO->plotVisible(1) && r.rig.graphDSO->plotVisible(2));
    r.rig.cbCh1->click();
    r.rig.cbCh2->click();
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(0));
    // The boxes come back in the opposite order to the one they were first ticked in, and the
    // count must still reach 2.
    r.rig.cbCh2->click();
    r.rig.cbCh1->click();
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(2));
    QCOMPARE(r.linesAfter(0, 7),
             (QStringList{":CHAN1:DISP 0", ":CHAN1:DISP 1", ":CHAN2:DISP 1", ":CHAN1:DISP 0", ":CHAN2:DISP 0",
                          ":CHAN2:DISP 1", ":CHAN1:DISP 1"}));
    QVERIFY(r.rig.log.messages().isEmpty());
}

void TestScales::channelBoxesFollowEveryWayOfToggling_data() {
    QTest::addColumn<vq::test::Toggle>("how");
    for (const auto how : {vq::test::Toggle::SpaceBar, vq::test::Toggle::AssistiveToggle})
        QTest::newRow(vq::test::toggleName(how)) << how;
}

// A box changed without a click switches the trace on the instrument and the
// graph as a click does, each change exactly once.
void TestScales::channelBoxesFollowEveryWayOfToggling() {
    QFETCH(vq::test::Toggle, how);
    LiveRig r;
    r.rig.window.show();
    // Channel 2 starts unticked and channel 1 ticked, so the two toggles cover switching on and
    // switching off.
    QVERIFY(vq::test::toggle(*r.rig.cbCh2, how));
    QVERIFY(r.rig.cbCh2->isChecked());
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(2));
    QVERIFY(r.rig.channel.channelDisplayed(2));
    QVERIFY(r.rig.graphDSO->plotVisible(2));
    QVERIFY(vq::test::toggle(*r.rig.cbCh1, how));
    QVERIFY(!r.rig.cbCh1->isChecked());
    QCOMPARE(r.rig.channel.timing().ChannelCount, qint16(1));
    QVERIFY(!r.rig.channel.channelDisplayed(1));
    QVERIFY(!r.rig.graphDSO->plotVisible(1));
    // Sent last as an end marker: a repeated display command would be logged before it and so show
    // up in the list of three.
    r.rig.channel.SendDSOCmd(QStringLiteral("*IDN?"));
    QCOMPARE(r.linesAfter(0, 3), (QStringList{":CHAN2:DISP 1", ":CHAN1:DISP 0", "*IDN?"}));
    QVERIFY(r.rig.log.messages().isEmpty());
}

void TestScales::mathSelectionSendsCommand() {
    LiveRig r;
    QCOMPARE(r.rig.cbMath->count(), 4);
    // Entries 0 to 3 each have their own command, the last one being CHAN1:MATH 0. An index of -1
    // means no entry in a combo box, and the expected list has no command for it.
    for (int i : {0, 1, 2, 3, -1}) emit r.rig.cbMath->activated(i);
    QCOMPARE(r.linesAfter(0, 4),
             (QStringList{"CHAN1:MATH 1", "CHAN1:MATH 2", "CHAN2:MATH 2", "CHAN1:MATH 0"}));
}

QTEST_MAIN(TestScales)
#include "test_scales.moc"
