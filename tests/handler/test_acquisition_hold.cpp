// The acquisition hold's endings: what runs after a hold, from the state it
// found and what happened while it lasted (a failure, a notice, a broken line).
#include "handler/acquisition_hold.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "test_log_capture.h"

#include <QtTest>

using namespace vq;

// addColumn and QFETCH carry each value in a QVariant, so the enums used as columns are made known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(vq::HoldEnd)
Q_DECLARE_METATYPE(vq::LinkPhase)

namespace {

// What the test does between the hold's start and its end. Failure and Notice differ in the log
// function they call; LineDown goes through the channel itself.
enum class Meanwhile { Nothing, Failure, Notice, LineDown };

}  // namespace

Q_DECLARE_METATYPE(Meanwhile)

class TestAcquisitionHold : public QObject {
    Q_OBJECT
private slots:
    void endsAsItsPolicySays_data() {
        QTest::addColumn<HoldEnd>("policy");
        QTest::addColumn<bool>("acquiringBefore");
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<LinkPhase>("after");
        // Takes its arguments in the order of the columns above, since QTest matches row values to
        // columns by position and checks their types.
        const auto row = [](const char* name, HoldEnd policy, bool acquiring, Meanwhile meanwhile,
                            LinkPhase after) {
            QTest::newRow(name) << policy << acquiring << meanwhile << after;
        };
        using enum HoldEnd;
        using enum Meanwhile;
        row("if it ran: it ran", ResumeIfItRan, true, Nothing, LinkPhase::Acquiring);
        row("if it ran: it was idle", ResumeIfItRan, false, Nothing, LinkPhase::Idle);
        // The channel was acquiring, but the logged error outweighs that and end() leaves it
        // Stopped. The row above ends in Idle instead, because nothing ran before the hold.
        row("if it ran: a failure stopped it", ResumeIfItRan, true, Failure, LinkPhase::Stopped);
        row("if it ran: a notice", ResumeIfItRan, true, Notice, LinkPhase::Acquiring);
        row("unless failed: no failure", ResumeUnlessFailed, true, Nothing, LinkPhase::Acquiring);
        row("unless failed: a failure", ResumeUnlessFailed, true, Failure, LinkPhase::Stopped);
        row("unless failed: a notice is no failure", ResumeUnlessFailed, true, Notice, LinkPhase::Acquiring);
        // This policy starts acquisition even where none ran before; under ResumeIfItRan the same
        // idle start ends in Idle.
        row("start: from idle", StartUnlessLineDown, false, Nothing, LinkPhase::Acquiring);
        row("start: the line broke", StartUnlessLineDown, true, LineDown, LinkPhase::Stopped);
    }
    void endsAsItsPolicySays() {
        QFETCH(HoldEnd, policy);
        QFETCH(bool, acquiringBefore);
        QFETCH(Meanwhile, meanwhile);
        QFETCH(LinkPhase, after);
        test::LogCapture log;
        CommandChannel channel(log.log());
        if (acquiringBefore) channel.startAcquisition();
        // Built after startAcquisition, because the hold goes by the state it finds. The check
        // that follows proves the pause took effect; without it, a hold that did nothing would
        // still pass the rows that go from Acquiring to Acquiring.
        AcquisitionHold hold(channel, policy);
        QCOMPARE_NE(channel.state().phase, LinkPhase::Acquiring);
        switch (meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::Failure:
                LogError(QStringLiteral("cmdTrig_Click : index 7 is out of range"));
                break;
            case Meanwhile::Notice:
                LogNotice(QStringLiteral("SendDSOCmd : No reply within 600 ms"));
                break;
            case Meanwhile::LineDown:
                // The kLineDown code marks this failure as a broken line, which keeps
                // StartUnlessLineDown from starting.
                channel.reportFailure(
                    QStringLiteral("SendDSOCmd : "),
                    vq::Failure(QStringLiteral("RS232"), QStringLiteral("hung up"), vq::Failure::kLineDown));
                break;
        }
        hold.end();
        QCOMPARE(channel.state().phase, after);
        hold.end();  // once only
        QCOMPARE(channel.state().phase, after);
    }

    // The channel dialog queries while acquisition runs: its hold does not pause.
    void aHoldWithoutPauseLeavesAcquisitionRunning() {
        test::LogCapture log;
        CommandChannel channel(log.log());
        channel.startAcquisition();
        // With no pause the phase is Acquiring before end() as well, so end() also has to cope
        // with a channel that is already running.
        AcquisitionHold hold(channel, HoldEnd::ResumeUnlessFailed, AcquisitionHold::Pause::Not);
        QCOMPARE(channel.state().phase, LinkPhase::Acquiring);
        hold.end();
        QCOMPARE(channel.state().phase, LinkPhase::Acquiring);
    }
};

QTEST_MAIN(TestAcquisitionHold)
#include "test_acquisition_hold.moc"
