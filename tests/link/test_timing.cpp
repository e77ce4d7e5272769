/*
 * Checks the reply time-outs that CmdTimeout and ShortTimeout compute from a baud rate and a
 * channel count. The expected values follow one formula: 19200 divided by the baud rate, rounded
 * to a whole number, times 600 ms and the number of channels, with the short time-out a quarter of
 * the result. Separate tests cover the upper limit of qint32 and the Failure raised for a baud
 * rate of zero or less.
 */
#include "link/timing.h"
#include "platform/failure.h"

#include <QtTest>

#include <limits>

using namespace vq;

class TimingTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheBaudRateTable_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("shortMs");
        QTest::newRow("19200") << 19200 << 1 << 600 << 150;
        QTest::newRow("9600") << 9600 << 1 << 1200 << 300;
        QTest::newRow("4800") << 4800 << 1 << 2400 << 600;
        QTest::newRow("2400") << 2400 << 1 << 4800 << 1200;
        QTest::newRow("1200") << 1200 << 1 << 9600 << 2400;
        QTest::newRow("300") << 300 << 1 << 38400 << 9600;
        // 19200 / 300 = 64, times 600 is 38400; the second channel doubles it to 76800, a quarter
        // of which is 19200.
        QTest::newRow("300, two channels") << 300 << 2 << 76800 << 19200;
        QTest::newRow("9600, two channels") << 9600 << 2 << 2400 << 600;
        // 19200 / 7200 = 2.67 rounds to 3; a quarter of 1800 is 450.
        QTest::newRow("typed 7200") << 7200 << 1 << 1800 << 450;
        // 19200 / 12800 = 1.5 rounds to the even 2.
        QTest::newRow("half rounds to even") << 12800 << 1 << 1200 << 300;
        QTest::newRow("no displayed channel counts as one") << 19200 << 0 << 600 << 150;
        QTest::newRow("negative channel count counts as one") << 2400 << -1 << 4800 << 1200;
        // 32767 is the largest qint16; 19200 / 32767 = 0.59 still rounds up to 1.
        QTest::newRow("faster than 19200 keeps 600") << 32767 << 1 << 600 << 150;
    }
    void followsTheBaudRateTable() {
        QFETCH(int, baud);
        QFETCH(int, channels);
        QFETCH(int, cmd);
        QFETCH(int, shortMs);
        const ReplyTiming timing{qint16(baud), qint16(channels)};
        QCOMPARE(CmdTimeout(timing), cmd);
        QCOMPARE(ShortTimeout(timing), shortMs);
    }

    void verySlowLinesStayWithinRange() {
        QCOMPARE(CmdTimeout(ReplyTiming{1, 2}), 19200 * 600 * 2);
        // 19200 * 600 * 32767 is about 377 billion, far past 2147483647, so the result has to stop
        // at the maximum instead of wrapping.
        QCOMPARE(CmdTimeout(ReplyTiming{1, 32767}), std::numeric_limits<qint32>::max());
    }

    void unsetBaudRateFails_data() {
        QTest::addColumn<int>("baud");
        QTest::newRow("never set") << 0;
        QTest::newRow("negative") << -300;
    }
    void unsetBaudRateFails() {
        QFETCH(int, baud);
        const ReplyTiming timing{qint16(baud), 1};
        for (const auto& compute : {CmdTimeout, ShortTimeout}) {
            try {
                compute(timing);
                QFAIL("no failure");
            } catch (const Failure& f) {
                QCOMPARE(f.source(), QStringLiteral("VQ410"));
                QCOMPARE(f.description(), QStringLiteral("Baud rate is not set"));
                QVERIFY(!f.isTimeout());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TimingTest)
#include "test_timing.moc"
