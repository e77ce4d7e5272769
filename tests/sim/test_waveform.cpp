// Waveform blocks: size, the signal model in display units, trigger, delay,
// the channel settings that shape a trace, and Stop/Run.
#include "sim_session.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr int kBlock = 1014;

QList<int> acquire(SimSession& sim, int channel) {
    sim.send(":ACQ" + QByteArray::number(channel) + ":POIN");
    const QByteArray block = sim.readBytes(kBlock);
    if (block.size() != kBlock) return {};
    return samplesOf(block);
}

// The largest difference between the trace and 50 / (volts/div) * sin at 1 kHz,
// 500 us/div, crossing zero upwards at the screen centre shifted by `shift` samples.
int sineError(const QList<int>& trace, double unitsPerVolt, int shift = 0) {
    int worst = 0;
    for (int k = 0; k < trace.size(); ++k) {
        const double expected = unitsPerVolt * std::sin(2 * std::numbers::pi * (k - 250 + shift) / 100.0);
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(trace[k] - expected))));
    }
    return worst;
}

}  // namespace

class TestSimWaveform : public QObject {
    Q_OBJECT

private slots:
    void blockIsExactly1014Bytes();
    void sineFollowsVoltsPerDiv_data();
    void sineFollowsVoltsPerDiv();
    void triggerLevelSetsThePhase();
    void untriggeredTraceRunsFreeOrHolds();
    void delayShiftsTheTimeAxis();
    void squareFollowsChannelSettings_data();
    void squareFollowsChannelSettings();
    void samplesClampToInt16();
    void stopFreezesTheTrace();
};

void TestSimWaveform::blockIsExactly1014Bytes() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    for (const QByteArray& request : {QByteArray(":ACQ1:POIN"), QByteArray("acq2:poin")}) {
        sim.send(request);
        QCOMPARE(sim.readBytes(kBlock).size(), kBlock);
        // Nothing follows the block: the next bytes are the next reply.
        QCOMPARE(sim.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
    }
}

void TestSimWaveform::sineFollowsVoltsPerDiv_data() {
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<double>("unitsPerVolt");
    QTest::addColumn<int>("peak");
    QTest::newRow("1 V/div") << QByteArray("1") << 50.0 << 50;
    QTest::newRow("500 mV/div") << QByteArray("5E-1") << 100.0 << 100;
    QTest::newRow("2 V/div") << QByteArray("2") << 25.0 << 25;
}

void TestSimWaveform::sineFollowsVoltsPerDiv() {
    QFETCH(QByteArray, scale);
    QFETCH(double, unitsPerVolt);
    QFETCH(int, peak);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(":CHAN1:SCAL " + scale);
    const QList<int> trace = acquire(sim, 1);
    QCOMPARE(trace.size(), 500);
    QCOMPARE(*std::max_element(trace.begin(), trace.end()), peak);
    QCOMPARE(*std::min_element(trace.begin(), trace.end()), -peak);
    // Five periods over the screen, crossing zero upwards at the centre (level 0, rising).
    QVERIFY(sineError(trace, unitsPerVolt) <= 1);
}

void TestSimWaveform::triggerLevelSetsThePhase() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(":TRIG:LEV 5E-1");
    QList<int> trace = acquire(sim, 1);
    QCOMPARE(trace.size(), 500);
    QVERIFY(std::abs(trace[250] - 25) <= 1);
    QVERIFY(trace[251] > trace[250]);
    QCOMPARE(acquire(sim, 1), trace);  // a level inside the signal gives a stable trace
    sim.send(":TRIG:SLOP 1");
    trace = acquire(sim, 1);
    QVERIFY(std::abs(trace[250] - 25) <= 1);
    QVERIFY(trace[251] < trace[250]);
}

void TestSimWaveform::untriggeredTraceRunsFreeOrHolds() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(":TRIG:LEV 1.5");  // above the 1 V peak
    const QList<int> first = acquire(sim, 1);
    const QList<int> second = acquire(sim, 1);
    QCOMPARE(second.size(), 500);
    QVERIFY(first != second);
    QVERIFY(sineError(second, 50, 0) > 5);
    // Normal mode keeps showing the last trace while no trigger comes.
    sim.send(":TRIG:MOD 2");
    const QList<int> held = acquire(sim, 1);
    QCOMPARE(acquire(sim, 1), held);
    // Channel 2 as source (a 0 V to 1 V square) triggers at 0.5 V.
    sim.send(":TRIG:SOUR 1");
    sim.send(":TRIG:LEV 5E-1");
    const QList<int> square = acquire(sim, 2);
    QCOMPARE(square.value(249), 0);
    QCOMPARE(square.value(251), 50);
}

void TestSimWaveform::delayShiftsTheTimeAxis() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(":TIM:DEL 2.5E-4");  // a quarter period: 25 samples at 500 us/div
    QVERIFY(sineError(acquire(sim, 1), 50, 25) <= 1);
    sim.send(":TIM:SCAL 1E-3");
    sim.send(":TIM:DEL 0");
    const QList<int> slower = acquire(sim, 1);
    QVERIFY(std::abs(slower.value(275) - 0) <= 1);  // half a period 25 samples on at 1 ms/div
    QVERIFY(std::abs(slower.value(262) - 50) <= 1);
}

void TestSimWaveform::squareFollowsChannelSettings_data() {
    QTest::addColumn<QByteArrayList>("settings");
    QTest::addColumn<int>("high");  // sample 260: the first half period after the rising edge
    QTest::addColumn<int>("low");   // sample 310
    QTest::newRow("DC") << QByteArrayList{} << 50 << 0;
    QTest::newRow("AC") << QByteArrayList{":CHAN2:COUP 0"} << 25 << -25;
    QTest::newRow("GND") << QByteArrayList{":CHAN2:COUP 2"} << 0 << 0;
    QTest::newRow("inverted") << QByteArrayList{":CHAN2:INV 1"} << -50 << 0;
    QTest::newRow("probe x10") << QByteArrayList{":CHAN2:PROB 1"} << 500 << 0;
    QTest::newRow("probe x100 at 5 V/div") << QByteArrayList{":CHAN2:PROB 2", ":CHAN2:SCAL 5"} << 1000 << 0;
    QTest::newRow("display off") << QByteArrayList{":CHAN2:DISP 0"} << 0 << 0;
    QTest::newRow("bandwidth limit") << QByteArrayList{":CHAN2:BWL 1"} << 50 << 0;
    QTest::newRow("200 mV/div") << QByteArrayList{":CHAN2:SCAL 2E-1"} << 250 << 0;
}

void TestSimWaveform::squareFollowsChannelSettings() {
    QFETCH(QByteArrayList, settings);
    QFETCH(int, high);
    QFETCH(int, low);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    for (const QByteArray& setting : settings) sim.send(setting);
    const QList<int> trace = acquire(sim, 2);
    QCOMPARE(trace.size(), 500);
    QCOMPARE(trace[260], high);
    QCOMPARE(trace[310], low);
    QCOMPARE(trace[360], high);
    QCOMPARE(*std::max_element(trace.begin(), trace.end()), std::max(high, low));
    QCOMPARE(*std::min_element(trace.begin(), trace.end()), std::min(high, low));
}

void TestSimWaveform::samplesClampToInt16() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--ch1-amp", "1000"}), qPrintable(sim.errorText()));
    sim.send(":CHAN1:SCAL 2E-3");
    const QList<int> trace = acquire(sim, 1);
    QCOMPARE(*std::max_element(trace.begin(), trace.end()), 32767);
    QCOMPARE(*std::min_element(trace.begin(), trace.end()), -32768);
}

void TestSimWaveform::stopFreezesTheTrace() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--noise", "0.02"}), qPrintable(sim.errorText()));
    sim.send(":TRIG:LEV 3");  // free-running, so every acquisition differs
    const QList<int> running = acquire(sim, 1);
    sim.send(":Stop");
    const QList<int> frozen = acquire(sim, 1);
    QCOMPARE(frozen.size(), 500);
    QCOMPARE(frozen, running);  // Stop keeps the last acquisition
    QCOMPARE(acquire(sim, 1), frozen);
    QCOMPARE(acquire(sim, 1), frozen);
    sim.send(":Run");
    QVERIFY(acquire(sim, 1) != frozen);
}

QTEST_GUILESS_MAIN(TestSimWaveform)
#include "test_waveform.moc"
