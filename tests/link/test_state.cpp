// The rules of the link's state, as plain values: which phase each step
// leads to and which flags it changes.
#include "link/link_state.h"

#include <QtTest>

using namespace vq;

namespace {

// Sets only the phase and the connected flag. The remaining flags keep what a default LinkState
// holds, so a table row can't express a state that needs another flag.
LinkState with(LinkPhase phase, bool connected) {
    LinkState s;
    s.phase = phase;
    s.connected = connected;
    return s;
}

}  // namespace

// Lets QVariant carry a LinkPhase, which the table's columns and QFETCH rely on. The macro must
// stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(vq::LinkPhase)

class LinkStateTest : public QObject {
    Q_OBJECT
private slots:
    void stepsLeadToTheirPhase_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<LinkPhase>("before");
        QTest::addColumn<bool>("connectedBefore");
        QTest::addColumn<LinkPhase>("after");
        QTest::addColumn<bool>("connectedAfter");
        enum { Pause, Start, Resume, Halt, Break, NoAnswer, Connect, Toggle };
        QTest::newRow("a dialog pauses acquisition")
            << int(Pause) << LinkPhase::Acquiring << true << LinkPhase::Paused << true;
        QTest::newRow("pausing before Connect shows nothing new")
            << int(Pause) << LinkPhase::Idle << false << LinkPhase::Idle << false;
        QTest::newRow("a read-back starts whatever ran")
            << int(Start) << LinkPhase::Idle << false << LinkPhase::Acquiring << false;
        QTest::newRow("resume after a dialog")
            << int(Resume) << LinkPhase::Paused << true << LinkPhase::Acquiring << true;
        QTest::newRow("resume keeps acquisition running")
            << int(Resume) << LinkPhase::Acquiring << true << LinkPhase::Acquiring << true;
        QTest::newRow("resume before Connect starts nothing")
            << int(Resume) << LinkPhase::Idle << false << LinkPhase::Idle << false;
        QTest::newRow("resume after a failure starts nothing")
            << int(Resume) << LinkPhase::Stopped << true << LinkPhase::Stopped << true;
        QTest::newRow("resume after no answer starts nothing")
            << int(Resume) << LinkPhase::NoAnswer << false << LinkPhase::NoAnswer << false;
        QTest::newRow("a failure stops acquisition")
            << int(Halt) << LinkPhase::Acquiring << true << LinkPhase::Stopped << true;
        QTest::newRow("a failure while paused")
            << int(Halt) << LinkPhase::Paused << true << LinkPhase::Stopped << true;
        QTest::newRow("a failure before Connect changes no phase")
            << int(Halt) << LinkPhase::Idle << false << LinkPhase::Idle << false;
        QTest::newRow("a broken line disconnects")
            << int(Break) << LinkPhase::Acquiring << true << LinkPhase::Stopped << false;
        QTest::newRow("no answer") << int(NoAnswer) << LinkPhase::Stopped << false << LinkPhase::NoAnswer
                                   << false;
        QTest::newRow("connected while a dialog ran acquisition")
            << int(Connect) << LinkPhase::Acquiring << false << LinkPhase::Paused << true;
        QTest::newRow("connected from idle")
            << int(Connect) << LinkPhase::Idle << false << LinkPhase::Idle << true;
        QTest::newRow("the switch on")
            << int(Toggle) << LinkPhase::Stopped << true << LinkPhase::Acquiring << true;
        QTest::newRow("the switch off")
            << int(Toggle) << LinkPhase::Acquiring << true << LinkPhase::Stopped << true;
    }
    void stepsLeadToTheirPhase() {
        QFETCH(int, step);
        QFETCH(LinkPhase, before);
        QFETCH(bool, connectedBefore);
        QFETCH(LinkPhase, after);
        QFETCH(bool, connectedAfter);
        const LinkState s = with(before, connectedBefore);
        const LinkState steps[] = {s.paused(),     s.started(),  s.resumed(),      s.halted(),
                                   s.brokenLine(), s.noAnswer(), s.connectedNow(), s.toggled()};
        const LinkState& result = steps[step];
        QCOMPARE(result.phase, after);
        QCOMPARE(result.connected, connectedAfter);
        QCOMPARE(result.acquiring(), after == LinkPhase::Acquiring);
    }

    // Follows acqPending through a chain: started() sets it, paused() clears it, resumed() leaves
    // it clear, and only blockRequested() sets it again.
    void pendingFlagFollowsStartAndPause() {
        LinkState s = LinkState{}.started();
        QVERIFY(s.acqPending);
        s = s.paused();
        QVERIFY(!s.acqPending);
        QVERIFY(!s.resumed().acqPending);  // resuming leaves it as it was
        QVERIFY(s.resumed().blockRequested().acqPending);
    }

    void exchangesMoveTheLinkFlags() {
        LinkState s = LinkState{}.brokenLine();
        QVERIFY(s.lineDown);
        // One completed exchange moves three flags together: linkOk and panelLocked go on,
        // lineDown goes off.
        s = s.exchangeCompleted();
        QVERIFY(s.linkOk);
        QVERIFY(s.panelLocked);
        QVERIFY(!s.lineDown);
        s = s.replyTimedOut();
        QVERIFY(!s.linkOk);
        QVERIFY(s.panelLocked);  // a time-out leaves the front panel as it was
        QVERIFY(!s.panelReleased().panelLocked);
    }

    // A time-out or a run of short blocks shows the link failing; a whole block puts both right.
    void aWholeBlockEndsAFailingLink() {
        const LinkState running = with(LinkPhase::Acquiring, true).exchangeCompleted();
        QVERIFY(!running.failing());
        const LinkState timedOut = running.replyTimedOut();
        const LinkState shortBlocks = running.blocksMissedNow();
        QVERIFY(timedOut.failing());
        QVERIFY(shortBlocks.failing());
        QVERIFY(!timedOut.blockArrived().failing());
        QVERIFY(!shortBlocks.blockArrived().failing());
        QVERIFY(shortBlocks.acquiring());  // acquisition goes on, to see the instrument recover
        QVERIFY(!shortBlocks.toggled().connectedNow().failing());
    }

    // A dialog that ends after the line broke does not claim acquisition runs,
    // not even once an exchange went through again: Connect starts it.
    void resumingAfterABrokenLineStaysStopped() {
        const LinkState broken = with(LinkPhase::Acquiring, true).paused().brokenLine();
        QCOMPARE(broken.resumed().phase, LinkPhase::Stopped);
        QCOMPARE(broken.exchangeCompleted().resumed().phase, LinkPhase::Stopped);
    }

    // Once the program ends, no step switches acquisition on again.
    void nothingStartsWhileEnding() {
        const LinkState ending = with(LinkPhase::Acquiring, true).endingProgram();
        QVERIFY(ending.shuttingDown);
        QVERIFY(!ending.acquiring());
        QVERIFY(!ending.started().acquiring());
        QVERIFY(!ending.resumed().acquiring());
        QVERIFY(!ending.toggled().acquiring());
        // One toggle may flip the phase either way, so a second one covers the opposite turn of
        // the switch as well.
        QVERIFY(!ending.toggled().toggled().acquiring());
    }

    // A dialog's end or a slide's send does not start acquisition on a broken
    // line; Connect tries the line again, and a completed exchange shows it works.
    void nothingStartsOnABrokenLine() {
        const LinkState broken = with(LinkPhase::Paused, true).brokenLine();
        QCOMPARE(broken.phase, LinkPhase::Stopped);
        QCOMPARE(broken.resumed().phase, LinkPhase::Stopped);
        QCOMPARE(broken.started().phase, LinkPhase::Stopped);
        QVERIFY(!broken.started().acqPending);
        QVERIFY(broken.exchangeCompleted().started().acquiring());
        LinkState retried = broken;
        retried.lineDown = false;  // as Connect's press leaves it
        QVERIFY(retried.toggled().acquiring());
    }
};

// The states are plain values, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(LinkStateTest)
#include "test_state.moc"
