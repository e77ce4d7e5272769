// The scale pickers over the real knobs and the simulator: a pick moves the
// knob, whose own handling sends the scale; Close sends nothing; opening
// selects the knob's row; pictures in English and Russian.

#include "acq_rig.h"

#include "acquisition/frm_ch_div.h"
#include "acquisition/frm_time_div.h"
#include "acquisition/scale_pickers.h"
#include "handler/dialog_host.h"
#include "language/localisation.h"
#include "test_dialog_host.h"
#include "test_windows.h"

#include <QDir>
#include <QGroupBox>

using acqtest::Rig;
using vq::test::Sim;

namespace {

// The pickers on a connected rig, acquisition running.
struct PickerRig {
    // The simulator comes first because the rig is built on its device, and the pickers come last
    // because they are given the rig's channel and scales, the host and both dialogs.
    Sim sim;
    Rig rig{sim.device()};
    vq::test::RecordingHost host{&rig.window};
    // Both dialogs have the rig's window as parent and are declared after it, so they are
    // destroyed before it.
    vq::FrmChDiv frmChDiv{&rig.window};
    vq::FrmTimeDiv frmTimeDiv{&rig.window};
    vq::ScalePickers pickers{rig.channel, host, *rig.scales, frmChDiv, frmTimeDiv};

    PickerRig() {
        // Without a simulator the constructor stops here, the line stays closed and ready() is
        // false.
        if (!sim.ok()) return;
        // A slow line's long time-outs, with a simulator that answers at once:
        // no reply comes late on a loaded machine.
        rig.stored.baudRate = QStringLiteral("2400");
        rig.openLine();
        // Worked out from the channel's timing once the line is open, when the slow baud rate set
        // above has taken effect.
        rig.channel.setReplyTimeout(vq::CmdTimeout(rig.channel.timing()));
        rig.cmdStart->click();
    }
    bool ready() const { return sim.ok() && rig.channel.Connected(); }

    // A mark after a sentinel query: the lines that follow it were sent after now.
    qsizetype mark() {
        // The position is taken before the query is sent, so an earlier *IDN? in the list cannot
        // end the wait too soon. The mark returned lies behind this query, which keeps it out of
        // what commandsSince() reads.
        const qsizetype before = sim.mark();
        rig.channel.SendDSOCmd(QStringLiteral("*IDN?"));
        sim.waitForLine(QStringLiteral("*IDN?"), before);
        return sim.mark();
    }
    // The commands since the mark, waveform requests left out, up to a
    // sentinel query sent now: nothing else went out before it.
    QStringList commandsSince(qsizetype mark) {
        rig.channel.SendDSOCmd(QStringLiteral("*IDN?"));
        QStringList commands;
        vq::test::waitUntil(
            [&] {
                // Each poll reads all lines since the mark again, so the list is emptied first or
                // the commands would be added twice.
                commands.clear();
                for (const QString& line : sim.linesSince(mark))
                    if (!line.startsWith(QStringLiteral(":ACQ"))) commands << line;
                return commands.contains(QStringLiteral("*IDN?"));
            },
            5000);
        // The query only marks the end and is not part of the result. If it does not show up
        // within 5000 ms, the commands seen so far are returned.
        commands.removeAll(QStringLiteral("*IDN?"));
        return commands;
    }
};

// Returns the index of the first ticked option, or -1 if none is ticked. Since the options are in
// knob order, the index compares directly with a knob position.
int checkedRow(const QList<QRadioButton*>& options) {
    for (int i = 0; i < options.size(); ++i)
        if (options[i]->isChecked()) return i;
    return -1;
}

}  // namespace

// Each dialog test arms a callback with onceShown before calling the picker's click handler, acts
// on the dialog in that callback, and checks the results once the handler has returned.
class TestScalePickers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vq::clock::setTimeScale(acqtest::kTimeScale); }
    void selectMovesTheKnobAndStaysOpen();
    void closeAfterClicksSendsNothing_data();
    void closeAfterClicksSendsNothing();
    void openingSelectsTheKnobsRow_data();
    void openingSelectsTheKnobsRow();
    void notOpenedInsideAnotherHandler();
    void picturesInEnglishAndRussian_data();
    void picturesInEnglishAndRussian();
};

// "500mV" for channel 2 turns knobChan2 to 7, which sends 5E-1 and shows
// "500.0 mV"; the picker stays open for the next try.
void TestScalePickers::selectMovesTheKnobAndStaysOpen() {
    PickerRig p;
    VQ_REQUIRE_SIM(p.sim);
    QVERIFY(p.ready());
    QVERIFY(p.rig.acquiring());
    // Taken after Start and before the picker opens, so the commands sent on connecting are not
    // counted as the picker's.
    const qsizetype mark = p.mark();
    QStringList labels;
    bool openAfterSelect = false;
    vq::test::onceShown(p.frmChDiv, [&] {
        // Clicking an option only chooses it; Select is what turns the knob. Row 7 is 500 mV, sent
        // as 5E-1, and row 3 is 20 mV, sent as 2E-2.
        p.frmChDiv.opVDiv[7]->click();
        p.frmChDiv.cmdSelect->click();
        labels << p.rig.lblChan2->text();
        p.frmChDiv.opVDiv[3]->click();
        p.frmChDiv.cmdSelect->click();
        labels << p.rig.lblChan2->text();
        // Noted before Close is clicked, as after the handler returns the dialog is hidden in any
        // case.
        openAfterSelect = p.frmChDiv.isVisible();
        p.frmChDiv.cmdClose->click();
    });
    p.pickers.cmdChannel_Click(2);
    QVERIFY(openAfterSelect);
    QVERIFY(!p.frmChDiv.isVisible());
    QCOMPARE(labels, (QStringList{"500.0 mV", "20.00 mV"}));
    QCOMPARE(p.rig.knobChan2->position(), 3);
    // Channel 1's knob still has its starting position, so the pick went to the channel named in
    // the click.
    QCOMPARE(p.rig.knobChan1->position(), 8);
    QCOMPARE(p.commandsSince(mark), (QStringList{":CHAN2:SCAL 5E-1", ":CHAN2:SCAL 2E-2"}));
    // One repaint for each of the two Selects and one for the closing; the test below, with no
    // Select, counts only the last.
    QCOMPARE(p.host.repaints, 3);
    QVERIFY(p.rig.acquiring());
    QVERIFY(p.rig.log.messages().isEmpty());
}

void TestScalePickers::closeAfterClicksSendsNothing_data() {
    QTest::addColumn<int>("picker");  // 1, 2: volts/div of that channel; 3: time/div
    QTest::newRow("channel 1") << 1;
    QTest::newRow("time") << 3;
}

void TestScalePickers::closeAfterClicksSendsNothing() {
    QFETCH(int, picker);
    PickerRig p;
    VQ_REQUIRE_SIM(p.sim);
    QVERIFY(p.ready());
    const QString label1 = p.rig.lblChan1->text();
    const QString labelTime = p.rig.lblTime->text();
    // The knobs and labels are remembered so that a change undone on Close and one never made both
    // pass, while the empty command list rules out the first.
    const int knob1 = p.rig.knobChan1->position();
    const int knobTime = p.rig.knobTime->position();
    const qsizetype mark = p.mark();
    if (picker == 3) {
        vq::test::onceShown(p.frmTimeDiv, [&] {
            // Two different rows are clicked, so at least one of them is not the knob's present
            // row and a real choice is given up.
            p.frmTimeDiv.obTimeDiv[0]->click();
            p.frmTimeDiv.obTimeDiv[28]->click();
            p.frmTimeDiv.cmdCancel->click();
        });
        p.pickers.cmdTime_Click();
    } else {
        vq::test::onceShown(p.frmChDiv, [&] {
            p.frmChDiv.opVDiv[0]->click();
            p.frmChDiv.opVDiv[10]->click();
            p.frmChDiv.cmdClose->click();
        });
        p.pickers.cmdChannel_Click(picker);
    }
    // The end query is sent and removed inside commandsSince(), so an empty list means that no
    // scale command went out in between.
    QCOMPARE(p.commandsSince(mark), QStringList());
    QCOMPARE(p.rig.knobChan1->position(), knob1);
    QCOMPARE(p.rig.knobTime->position(), knobTime);
    QCOMPARE(p.rig.lblChan1->text(), label1);
    QCOMPARE(p.rig.lblTime->text(), labelTime);
    QCOMPARE(p.host.repaints, 1);
    QVERIFY(p.rig.acquiring());
}

void TestScalePickers::openingSelectsTheKnobsRow_data() {
    QTest::addColumn<int>("picker");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("option");
    QTest::newRow("channel 1 at 5") << 1 << 5 << "Channel 1 Volts/Div"
                                    << "100mV";
    QTest::newRow("channel 2 at 0") << 2 << 0 << "Channel 2 Volts/Div"
                                    << "2mV";
    QTest::newRow("time at 28") << 3 << 28 << "Time/Div"
                                << "5s";
}

// Select without a click keeps the knob where it is, so nothing is sent.
void TestScalePickers::openingSelectsTheKnobsRow() {
    QFETCH(int, picker);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, option);
    PickerRig p;
    VQ_REQUIRE_SIM(p.sim);
    QVERIFY(p.ready());
    // Picker 1 or 2 stands for that channel's knob and 3 for the time knob. The reference lets the
    // rest of the test treat all three alike.
    vq::Knob& knob = picker == 1 ? *p.rig.knobChan1 : picker == 2 ? *p.rig.knobChan2 : *p.rig.knobTime;
    // Done before the mark, so a scale command caused by this move is not blamed on the picker.
    knob.setPosition(row);
    const qsizetype mark = p.mark();
    QString title;
    int checked = -1;
    int picked = -1;
    QString checkedCaption;
    if (picker == 3) {
        vq::test::onceShown(p.frmTimeDiv, [&] {
            title = p.frmTimeDiv.windowTitle();
            checked = checkedRow(p.frmTimeDiv.obTimeDiv);
            checkedCaption = p.frmTimeDiv.obTimeDiv.value(checked)->text();
            // The dialog keeps its choice apart from the radio buttons, so both have to start on
            // the knob's row. Otherwise Select without a click could turn the knob to a row that
            // is not the one shown.
            picked = p.frmTimeDiv.picked;
            // In this dialog cmdOK plays the part of Select and leaves the dialog open, so
            // cmdCancel is needed to close it.
            p.frmTimeDiv.cmdOK->click();
            p.frmTimeDiv.cmdCancel->click();
        });
        p.pickers.cmdTime_Click();
    } else {
        vq::test::onceShown(p.frmChDiv, [&] {
            title = p.frmChDiv.windowTitle();
            checked = checkedRow(p.frmChDiv.opVDiv);
            checkedCaption = p.frmChDiv.opVDiv.value(checked)->text();
            picked = p.frmChDiv.picked;
            p.frmChDiv.cmdSelect->click();
            p.frmChDiv.cmdClose->click();
        });
        p.pickers.cmdChannel_Click(picker);
    }
    QCOMPARE(title, caption);
    QCOMPARE(checked, row);
    QCOMPARE(picked, row);
    QCOMPARE(checkedCaption, option);
    QCOMPARE(knob.position(), row);
    QCOMPARE(p.commandsSince(mark), QStringList());
}

// While another handler waits (Connect, a settings dialog), a picker would
// hold that wait until it is closed; the click is ignored instead.
void TestScalePickers::notOpenedInsideAnotherHandler() {
    PickerRig p;
    VQ_REQUIRE_SIM(p.sim);
    QVERIFY(p.ready());
    bool shown = false;
    vq::test::onceShown(p.frmChDiv, [&] {
        shown = true;
        p.frmChDiv.cmdClose->click();
    });
    {
        // Holds the channel as another handler would until the closing brace, where its destructor
        // lets go. The picker opened after the block shows that nothing is left behind.
        const vq::CommandChannel::Sequence other(p.rig.channel);
        QVERIFY(other.started());
        p.pickers.cmdChannel_Click(1);
    }
    // The callback is still armed, because the dialog has not been shown yet. The same callback
    // therefore serves the second click.
    QVERIFY(!shown);
    p.pickers.cmdChannel_Click(1);
    QVERIFY(shown);
}

void TestScalePickers::picturesInEnglishAndRussian_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("frame");
    QTest::newRow("English") << 1 << "en"
                             << "Volt/Div";
    // The number picks the caption file, and the frame's title shows that captions of that
    // language really arrived.
    QTest::newRow("Russian") << 4 << "ru"
                             << "В/дел";
}

void TestScalePickers::picturesInEnglishAndRussian() {
    QFETCH(int, language);
    QFETCH(QString, suffix);
    QFETCH(QString, frame);
    PickerRig p;
    VQ_REQUIRE_SIM(p.sim);
    QVERIFY(p.ready());
    vq::LanguageProblems problems;
    // Loaded before either dialog is opened, so the widths measured below are those of the
    // translated texts.
    vq::LoadAllCaptions(
        {&p.frmChDiv, &p.frmTimeDiv},
        QStringLiteral(VQ_SOURCE_DATA_DIR "/") + vq::languageFile(language, QStringLiteral("cap")), problems);
    QVERIFY(problems.isEmpty());
    QVERIFY(p.rig.log.messages().isEmpty());
    QCOMPARE(p.frmChDiv.fraVoltDiv->title(), frame);
    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QStringList clipped;
    QStringList saved;
    const auto picture = [&](QDialog& dialog, const QString& name, QAbstractButton& close) {
        // The callback runs after this helper has returned, so the pointers and the file name are
        // copied into it. The two lists are captured by reference, as they belong to the test and
        // outlive both dialogs.
        vq::test::onceShown(dialog, [&clipped, &saved, d = &dialog, c = &close,
                                     file = out + QStringLiteral("/%1_%2.png").arg(name, suffix)] {
            if (d->grab().save(file)) saved << file;
            // A button narrower than its size hint would cut off its text. Such texts are
            // collected, not checked on the spot, so a failure names all of them.
            for (QAbstractButton* button : d->findChildren<QAbstractButton*>())
                if (button->width() < button->sizeHint().width()) clipped << button->text();
            c->click();
        });
    };
    picture(p.frmChDiv, QStringLiteral("frm_ch_div"), *p.frmChDiv.cmdClose);
    p.pickers.cmdChannel_Click(1);
    picture(p.frmTimeDiv, QStringLiteral("frm_time_div"), *p.frmTimeDiv.cmdCancel);
    p.pickers.cmdTime_Click();
    // Two files mean that both dialogs were shown and both pictures written.
    QCOMPARE(saved.size(), 2);
    QCOMPARE(clipped, QStringList());
}

QTEST_MAIN(TestScalePickers)
#include "test_scale_pickers.moc"
