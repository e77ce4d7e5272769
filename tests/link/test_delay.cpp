/*
 * Checks that Delay handles events while it waits, lasts longer than the program time asked for
 * and leaves the processor idle meanwhile.
 */
#include "link/delay.h"
#include "platform/clock.h"

#include <QtTest>

#include <ctime>

using namespace vq;

class DelayTest : public QObject {
    Q_OBJECT
private slots:
    void zeroStillHandlesEvents() {
        bool ran = false;
        QMetaObject::invokeMethod(
            this, [&ran] { ran = true; }, Qt::QueuedConnection);
        // The queued call can run only when events are handled, and Delay is the one call here
        // that does so.
        Delay(0);
        QVERIFY(ran);
        Delay(-5);  // a negative wait returns after one pass too
    }

    void waitsMoreThanTheGivenProgramTime() {
        clock::setTimeScale(100.0);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start();
        const quint32 start = clock::tickCount();
        Delay(3000);
        const quint32 elapsed = clock::tickCount() - start;
        // At scale 100 the 3000 program ms take about 30 ms real, enough for the 1 ms timer to
        // fire.
        QVERIFY2(elapsed > 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(ticks > 0);  // timers fire inside the wait
        clock::setTimeScale(1.0);
    }

    void longWaitsDoNotSpinTheProcessor() {
        clock::setTimeScale(1.0);
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer wall;
        wall.start();
        Delay(250);
        const double cpuMs = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
        QVERIFY(wall.elapsed() >= 250);
        // std::clock counts processor time: a 250 ms wait may use less than 125 ms of it.
        QVERIFY2(cpuMs < 0.5 * double(wall.elapsed()), qPrintable(QString::number(cpuMs)));
    }
};

QTEST_GUILESS_MAIN(DelayTest)
#include "test_delay.moc"
