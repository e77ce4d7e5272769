// One dialog handler at a time, and the window left whole however it ends.
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "link/timing.h"
#include "platform/failure.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"

#include <QtTest>

using namespace vq;

namespace {

using HostRecord = vq::test::RecordingHost;

}  // namespace

class TestHandlerScope : public QObject {
    Q_OBJECT
private slots:
    void failureIsLoggedAndTheWindowLeftWhole_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("ends normally") << false;
        QTest::newRow("fails half-way") << true;
    }
    void failureIsLoggedAndTheWindowLeftWhole() {
        QFETCH(bool, fails);
        test::LogCapture log;
        CommandChannel channel(log.log());
        channel.applyLineSettings(QStringLiteral("9600"), QStringLiteral("1"));
        HostRecord host;
        const bool done = runHandler(channel, host, QStringLiteral("cmdTrig_Click"), [&] {
            host.showWaiting(QString());
            host.showNotice(QStringLiteral("Standby"));
            // The guard keeps the changed reply timeout until the lambda is left, by its end or by
            // the throw below, so the check after runHandler must find the usual value again. The
            // next line makes sure the two values differ; if they were equal, that later check
            // would prove nothing.
            const CommandChannel::ReplyTimeout burst(channel, 2 * ShortTimeout(channel.timing()));
            QCOMPARE_NE(channel.replyTimeout(), CmdTimeout(channel.timing()));
            if (fails) throw Failure(kProgramSource, QStringLiteral("index 7 is out of range"));
        });
        QCOMPARE(done, !fails);
        QVERIFY(!host.waiting);
        QVERIFY(!host.notice);
        QCOMPARE(channel.replyTimeout(), CmdTimeout(channel.timing()));
        // The logged line is the handler's name, " : " and the failure's text; a normal end logs
        // nothing.
        QCOMPARE(log.messages(),
                 fails ? QStringList{"cmdTrig_Click : index 7 is out of range"} : QStringList{});
    }

    // A click handled inside a handler's waits does not start a second one.
    void oneHandlerAtATime() {
        test::LogCapture log;
        CommandChannel channel(log.log());
        HostRecord host;
        bool innerRan = false;
        const bool outer = runHandler(channel, host, QStringLiteral("cmdAcq_Click"), [&] {
            // Called while the outer handler is still active, so it is refused with false. The
            // refusal does not count as a failure of the outer handler, which still returns true.
            innerRan = runHandler(channel, host, QStringLiteral("cmdDisplay_Click"), [] {});
        });
        QVERIFY(outer);
        QVERIFY(!innerRan);
        QVERIFY(!channel.sequenceRunning());
        // The handler refused before runs now, so the refusal lasted no longer than the outer
        // handler. After beginShutdown it is refused again, though no sequence is running.
        QVERIFY(runHandler(channel, host, QStringLiteral("cmdDisplay_Click"), [] {}));
        channel.beginShutdown();
        QVERIFY(!runHandler(channel, host, QStringLiteral("cmdDisplay_Click"), [] {}));
    }
};

QTEST_MAIN(TestHandlerScope)
#include "test_scope.moc"
