// Automatic measurements: computed from the samples the simulator sends, in
// the instrument's text form, and what a channel without a signal answers.
#include "sim_session.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// A 14-byte header and 500 samples of two bytes each.
constexpr int kBlock = 1014;

// An incomplete block gives an empty list instead of a shortened one, so the caller's check for
// 500 samples catches it.
QList<int> acquire(SimSession& sim, int channel) {
    sim.send(":ACQ" + QByteArray::number(channel) + ":POIN");
    const QByteArray block = sim.readBytes(kBlock);
    return block.size() == kBlock ? samplesOf(block) : QList<int>();
}

// A reading such as "500.0 mV" as a number in base units, and half a step of
// its last digit (what the text can tell apart); NaN when it is no reading.
struct Parsed {
    // Comparisons with NaN are false, so a reply that is not a reading fails the tolerance checks
    // below without a test of its own.
    double value = std::nan("");
    double halfStep = 0;
};

Parsed parse(const QByteArray& reply) {
    // Group 1 is the number, group 2 its decimals, group 3 the optional prefix. Decimals are
    // required, and "Null" or an empty reply does not match.
    static const QRegularExpression form(QStringLiteral("^(-?\\d+\\.(\\d+)) (m|u|n|k|M)?(V|s|Hz|%)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(reply));
    if (!m.hasMatch()) return {};
    const QString prefix = m.captured(3);
    const double factor = prefix == "m"   ? 1e-3
                          : prefix == "u" ? 1e-6
                          : prefix == "n" ? 1e-9
                          : prefix == "k" ? 1e3
                          : prefix == "M" ? 1e6
                                          : 1.0;
    // For "500.0 mV" the factor is 1e-3 and there is one decimal: the value is 0.5 V and half a
    // step is 0.5 * 0.1 * 1e-3 = 0.00005 V.
    return {m.captured(1).toDouble() * factor, 0.5 * std::pow(10.0, -m.captured(2).size()) * factor};
}

}  // namespace

// Each test starts its own simulator, so scales, sources and a stopped acquisition do not carry
// over from one row to the next.
class TestSimMeasurements : public QObject {
    Q_OBJECT

private slots:
    void voltagesAreThoseOfTheSamplesSent_data();
    void voltagesAreThoseOfTheSamplesSent();
    void sineOf1kHzAnd1VoltPeak_data();
    void sineOf1kHzAnd1VoltPeak();
    void readingsOfBothShapes_data();
    void readingsOfBothShapes();
    void channelWithoutSignal_data();
    void channelWithoutSignal();
};

void TestSimMeasurements::voltagesAreThoseOfTheSamplesSent_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("channel");
    // The scale appears twice in a row, as text for the command and as a number for the
    // arithmetic; both have to name the same value.
    QTest::addColumn<QByteArray>("voltsPerDiv");
    QTest::addColumn<double>("volts");
    QTest::newRow("sine at 1 V/div") << QStringList{} << 1 << QByteArray("1") << 1.0;
    QTest::newRow("sine at 200 mV/div") << QStringList{} << 1 << QByteArray("2E-1") << 0.2;
    QTest::newRow("noisy sine at 500 mV/div")
        << QStringList{"--noise", "0.05"} << 1 << QByteArray("5E-1") << 0.5;
    QTest::newRow("noisy square at 200 mV/div")
        << QStringList{"--noise", "0.03", "--seed", "7"} << 2 << QByteArray("2E-1") << 0.2;
}

// The readings match the block that is sent at that moment, noise included.
void TestSimMeasurements::voltagesAreThoseOfTheSamplesSent() {
    QFETCH(QStringList, args);
    QFETCH(int, channel);
    QFETCH(QByteArray, voltsPerDiv);
    QFETCH(double, volts);
    SimSession sim;
    QVERIFY2(sim.start(QStringList{"--fast"} + args), qPrintable(sim.errorText()));
    const QByteArray n = QByteArray::number(channel);
    sim.send(":CHAN" + n + ":SCAL " + voltsPerDiv);
    sim.send(":MEAS:SOUR " + n);
    // Lets an acquisition happen with the new scale. The block is read and dropped, because bytes
    // left in the line would be taken for the start of the next reply.
    acquire(sim, channel);
    sim.send(":Stop");  // the last acquisition holds for both the block and the readings
    const QList<int> samples = acquire(sim, channel);
    // Also protects the lines below: max_element and min_element return end() for an empty list,
    // which must not be dereferenced.
    QCOMPARE(samples.size(), 500);
    // One division is 50 sample steps. At 200 mV/div a step is 0.2 / 50 = 0.004 V, so a sample of
    // 50 stands for 0.2 V.
    const double unit = volts / 50;
    const double high = *std::max_element(samples.begin(), samples.end()) * unit;
    const double low = *std::min_element(samples.begin(), samples.end()) * unit;
    const struct {
        QByteArray query;
        double expected;
    } items[] = {{":MEAS:VMAX?", high}, {":MEAS:VMIN?", low}, {":MEAS:VPP?", high - low}};
    for (const auto& item : items) {
        const QByteArray reply = sim.query(item.query);
        const Parsed reading = parse(reply);
        // The text is rounded to its last digit, so the reading may be off by half a step: 0.0005
        // V for "2.000 V". The extra 1e-12 absorbs floating-point rounding when the difference
        // lies right on that limit.
        QVERIFY2(std::fabs(reading.value - item.expected) <= reading.halfStep + 1e-12,
                 qPrintable(item.query + " " + reply + " for " + QByteArray::number(item.expected)));
    }
}

void TestSimMeasurements::sineOf1kHzAnd1VoltPeak_data() {
    // The screen spans ten divisions, as the row names imply: 10 * 200 us = 2 ms holds two periods
    // of 1 ms. The readings must be the same for each time base.
    QTest::addColumn<QByteArray>("timePerDiv");
    QTest::newRow("200 us/div, two periods") << QByteArray("2E-4");
    QTest::newRow("500 us/div, five periods") << QByteArray("5E-4");
    QTest::newRow("1 ms/div, ten periods") << QByteArray("1E-3");
}

void TestSimMeasurements::sineOf1kHzAnd1VoltPeak() {
    QFETCH(QByteArray, timePerDiv);
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--ch1-amp", "1", "--ch1-freq", "1000"}), qPrintable(sim.errorText()));
    sim.send(":TIM:SCAL " + timePerDiv);
    QCOMPARE(sim.query(":MEAS:FREQ?"), QByteArray("1.000 kHz"));
    QCOMPARE(sim.query(":MEAS:PER?"), QByteArray("1.000 ms"));
    // Peak to peak is twice the 1 V amplitude given at the start.
    QCOMPARE(sim.query(":MEAS:VPP?"), QByteArray("2.000 V"));
}

// Expected values are in base units. At 500 us/div the 500 samples cover 5 ms, one per 10 us; a
// square edge between two neighbouring samples is a straight line there, and 10 % to 90 % of it
// takes 0.8 * 10 us = 8 us. At 2 ns/div the edge itself is resolved: a single-pole 100 MHz
// low-pass rises in ln 9 / (2 pi * 100 MHz) = 3.497 ns.
void TestSimMeasurements::readingsOfBothShapes_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("timePerDiv");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // Channel 1: 1 V peak sine at 1 kHz; channel 2: 0 V to 1 V square at 1 kHz, 500 us/div.
    QTest::newRow("sine Vamp") << 1 << QByteArray("5E-4") << QByteArray(":MEAS:VAMP?") << 2.0 << 0.02;
    QTest::newRow("sine Vavg") << 1 << QByteArray("5E-4") << QByteArray(":MEAS:VAV?") << 0.0 << 0.001;
    // The root mean square of a 1 V peak sine is 1 / sqrt(2), about 0.707 V.
    QTest::newRow("sine Vrms") << 1 << QByteArray("5E-4") << QByteArray(":MEAS:VRMS?") << std::sqrt(0.5)
                               << 0.005;
    // 10 % to 90 % of a sine takes 2 asin(0.8) / (2 pi f).
    QTest::newRow("sine rise") << 1 << QByteArray("5E-4") << QByteArray(":MEAS:RIS?") << 295.2e-6 << 10e-6;
    // Half of the 1 ms period. The narrow tolerance of 1 us is a tenth of the sample spacing, so
    // the crossings have to be placed between samples.
    QTest::newRow("sine +width") << 1 << QByteArray("5E-4") << QByteArray(":MEAS:PWID?") << 500e-6 << 1e-6;
    QTest::newRow("square Vhi") << 2 << QByteArray("5E-4") << QByteArray(":MEAS:VHI?") << 1.0 << 0.001;
    QTest::newRow("square Vlo") << 2 << QByteArray("5E-4") << QByteArray(":MEAS:VLO?") << 0.0 << 0.001;
    QTest::newRow("square Vavg") << 2 << QByteArray("5E-4") << QByteArray(":MEAS:VAV?") << 0.5 << 0.001;
    QTest::newRow("square -width") << 2 << QByteArray("5E-4") << QByteArray(":MEAS:NWID?") << 500e-6 << 1e-6;
    // High for 500 us of 1000 us is 50 %. The percent sign carries no factor in parse, so the
    // expected value is 50 and not 0.5.
    QTest::newRow("square duty") << 2 << QByteArray("5E-4") << QByteArray(":MEAS:PDUT?") << 50.0 << 0.01;
    // An edge shorter than a sample spacing reads as the spacing allows ...
    QTest::newRow("square fall at 500 us/div")
        << 2 << QByteArray("5E-4") << QByteArray(":MEAS:FALL?") << 8e-6 << 2e-6;
    // ... and as the 100 MHz front end shapes it once the time base resolves it.
    QTest::newRow("square rise at 2 ns/div")
        << 2 << QByteArray("2E-9") << QByteArray(":MEAS:RIS?") << 3.497e-9 << 0.3e-9;
}

void TestSimMeasurements::readingsOfBothShapes() {
    QFETCH(int, channel);
    QFETCH(QByteArray, timePerDiv);
    QFETCH(QByteArray, query);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    // Both settings go out before the query and are not answered themselves, so the next line that
    // arrives is the reading.
    sim.send(":TIM:SCAL " + timePerDiv);
    sim.send(":MEAS:SOUR " + QByteArray::number(channel));
    const QByteArray reply = sim.query(query);
    const Parsed reading = parse(reply);
    // The tolerance is absolute and in the unit of the reading: 8 us with 2 us accepts 6 us to 10
    // us. The raw reply is printed on failure.
    QVERIFY2(std::fabs(reading.value - expected) <= tolerance, reply.constData());
}

void TestSimMeasurements::channelWithoutSignal_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArrayList>("setup");
    // The voltage column is the reply to :MEAS:VHI?, the time column the one shared by frequency,
    // rise time and duty cycle. "Null" means the channel gives no trace; an empty text means there
    // is a trace but nothing to time.
    QTest::addColumn<QByteArray>("voltage");
    QTest::addColumn<QByteArray>("time");
    QTest::newRow("switched off") << QStringList{} << QByteArrayList{":CHAN2:DISP 0"} << QByteArray("Null")
                                  << QByteArray("Null");
    QTest::newRow("no probe") << QStringList{"--ch2-null"} << QByteArrayList{} << QByteArray("Null")
                              << QByteArray("Null");
    // A flat trace has a level but no edges: the terminator alone.
    QTest::newRow("grounded input") << QStringList{} << QByteArrayList{":CHAN2:COUP 2"}
                                    << QByteArray("0.000 V") << QByteArray("");
    // Ten divisions of 2 us show 20 us, and a delay of 250 us puts them in the middle of the 500
    // us high half of the square. The trace is a constant 1 V with no edge in view.
    QTest::newRow("a flat stretch of the square on screen")
        << QStringList{} << QByteArrayList{":TIM:SCAL 2E-6", ":TIM:DEL 2.5E-4"} << QByteArray("1.000 V")
        << QByteArray("");
}

void TestSimMeasurements::channelWithoutSignal() {
    QFETCH(QStringList, args);
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArray, voltage);
    QFETCH(QByteArray, time);
    SimSession sim;
    QVERIFY2(sim.start(QStringList{"--fast"} + args), qPrintable(sim.errorText()));
    sim.send(":MEAS:SOUR 2");
    // Commands go out in row order, and no reply is read because settings give none.
    for (const QByteArray& command : setup) sim.send(command);
    QCOMPARE(sim.query(":MEAS:VHI?"), voltage);
    for (const char* item : {":MEAS:FREQ?", ":MEAS:RIS?", ":MEAS:PDUT?"}) {
        // readLine is used in place of query, which cuts off the LF: an empty line and a missing
        // answer would then look the same.
        sim.send(item);
        // One line each, also when it is only the terminator.
        QCOMPARE(sim.readLine(), time + "\n");
    }
    // The identity must be the very next line, which shows that none of the queries above left
    // extra output behind.
    QCOMPARE(sim.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
}

// Runs with a QCoreApplication, so the test needs no display; serial lines and a child process are
// enough for it.
QTEST_GUILESS_MAIN(TestSimMeasurements)
#include "test_measurements.moc"
