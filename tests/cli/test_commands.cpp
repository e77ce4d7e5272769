// vq410-cli against the simulator over its pseudo-terminal: what state,
// capture, measure and send print and write, checked against the
// simulator's signal model and the scales set on it.
#include "cli_rig.h"
#include "files/saved_waveform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace vq::test;

namespace {

// The simulator's channel 1 as its model makes it: a 1 V, 1 kHz sine,
// triggered at 0 V rising, so that the trigger is at t = 0; a sample is the
// volts over volts/div, 50 units a division, rounded.
constexpr double kFrequency = 1000.0;
constexpr double kVoltsDiv = 0.5;
constexpr double kTimeDiv = 2e-4;
constexpr double kDelay = 1e-4;

double modelTime(int k) {
    return (k - 250) / 50.0 * kTimeDiv + kDelay;
}
double modelCounts(int k) {
    return std::round(std::sin(2 * std::numbers::pi * kFrequency * modelTime(k)) / kVoltsDiv * 50.0);
}

bool nearHalf(int k) {
    const double exact = std::sin(2 * std::numbers::pi * kFrequency * modelTime(k)) / kVoltsDiv * 50.0;
    return std::abs(std::abs(exact - std::trunc(exact)) - 0.5) < 1e-6;
}

// The scales of these tests, set on the instrument before the tool runs.
const QStringList kScales{":CHAN1:SCAL 5E-1", ":TIM:SCAL 2E-4",   ":TIM:DEL 1E-4",
                          "CHAN1:OFFS 1E0",   ":CHAN2:SCAL 2E-2", "CHAN2:OFFS -3E-2"};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject jsonOf(const CliRun& run) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning("not one JSON object (%s): %s", qPrintable(error.errorString()), qPrintable(run.out));
    return document.object();
}

// Checks one Export Waveform table of channel 1 against the model, row by row.
void checkChannel1Table(const QString& table) {
    const QStringList rows = table.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 501);
    QCOMPARE(rows[0], QStringLiteral("Time (s),CH1 (V)"));
    for (int k = 0; k < 500; ++k) {
        const QStringList cells = rows[k + 1].split(QLatin1Char(','));
        QCOMPARE(cells.size(), 2);
        QVERIFY2(std::abs(cells[0].toDouble() - modelTime(k)) < 1e-12, qPrintable(rows[k + 1]));
        // Whole counts, the model's; one off only where the model lies half way between two.
        const double counts = cells[1].toDouble() / kVoltsDiv * 50.0;
        QVERIFY2(std::abs(counts - std::round(counts)) < 1e-6, qPrintable(rows[k + 1]));
        QVERIFY2(std::abs(counts - modelCounts(k)) < 0.5 ||
                     (nearHalf(k) && std::abs(counts - modelCounts(k)) < 1.5),
                 qPrintable(rows[k + 1]));
    }
}

}  // namespace

class CliCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void stateIsReadBackAsConnectReadsIt() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        setInstrument(sim, kScales + QStringList{":CHAN2:DISP 0", ":TRIG:SOUR 1", ":TRIG:MOD 2",
                                                 ":TRIG:SLOP 1", ":TRIG:COUP 0", ":TRIG:LEV 2.5E-1"});
        const qsizetype mark = sim.mark();
        ProgramFolder folder;
        const CliRun run = cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("state")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("CH1 display: on\n"
                                         "CH1 volts/div: 500.0 mV\n"
                                         "CH1 position: 2.00 div\n"
                                         "CH1 offset: 1 V\n"
                                         "CH2 display: off\n"
                                         "CH2 volts/div: 20.00 mV\n"
                                         "CH2 position: -1.50 div\n"
                                         "CH2 offset: -0.03 V\n"
                                         "time/div: 200.0 us\n"
                                         "delay: 100.0 us\n"
                                         "time position: 0.50 div\n"
                                         "trigger source: 2\n"
                                         "trigger mode: Normal\n"
                                         "trigger slope: -\n"
                                         "trigger coupling: AC\n"
                                         "trigger level: 250.0 mV\n"));
        // Asked as Connect asks first, and the front panel handed back once at
        // the end, which the simulator logs a moment after the tool has ended.
        QTRY_COMPARE_WITH_TIMEOUT(sim.lines().value(sim.lines().size() - 1), QStringLiteral(":SYST:UNL"),
                                  5000);
        const QStringList asked = sim.linesSince(mark);
        QCOMPARE(asked.mid(0, 5),
                 (QStringList{":CHAN1:SCAL?", ":CHAN2:SCAL?", ":TIM:SCAL?", "CHAN1:OFFS?", "CHAN2:OFFS?"}));
        QCOMPARE(asked.last(), QStringLiteral(":SYST:UNL"));
        QCOMPARE(asked.count(QStringLiteral(":SYST:UNL")), 1);

        const CliRun json = cli(folder, {QStringLiteral("--json"), QStringLiteral("--port"), sim.device(),
                                         QStringLiteral("state")});
        QCOMPARE(json.status, 0);
        const QJsonObject state = jsonOf(json);
        const QJsonArray channels = state[QStringLiteral("channels")].toArray();
        QCOMPARE(channels.size(), 2);
        QCOMPARE(channels[0].toObject()[QStringLiteral("volts_per_div")].toDouble(), kVoltsDiv);
        QCOMPARE(channels[0].toObject()[QStringLiteral("position_div")].toDouble(), 2.0);
        QCOMPARE(channels[1].toObject()[QStringLiteral("display")].toBool(true), false);
        QCOMPARE(state[QStringLiteral("seconds_per_div")].toDouble(), kTimeDiv);
        QCOMPARE(state[QStringLiteral("time_position_div")].toDouble(), 0.5);
        QCOMPARE(state[QStringLiteral("trigger")].toObject()[QStringLiteral("mode")].toString(),
                 QStringLiteral("Normal"));
    }

    // Volts are counts times the volts/div the instrument reported, times
    // follow its time/div and delay; standard output takes the table as a
    // file does, and --json then says what was written.
    void captureWritesWhatTheInstrumentSent() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        setInstrument(sim, kScales);
        ProgramFolder folder;
        const CliRun out = cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("capture")});
        QCOMPARE(out.err, QString());
        QCOMPARE(out.status, 0);
        checkChannel1Table(out.out);

        const QString path = folder.file(QStringLiteral("two.csv"));
        const CliRun file =
            cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("--json"),
                         QStringLiteral("capture"), QStringLiteral("-n"), QStringLiteral("2"),
                         QStringLiteral("--rate"), QStringLiteral("line"), QStringLiteral("-o"), path});
        QCOMPARE(file.status, 0);
        const QJsonObject summary = jsonOf(file);
        QCOMPARE(summary[QStringLiteral("blocks")].toInt(), 2);
        QCOMPARE(summary[QStringLiteral("files")].toArray(), QJsonArray{path});
        // Two tables, an empty line between them, each the model's.
        const QStringList tables = QString::fromUtf8(fileBytes(path)).split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(tables.size(), 2);
        for (const QString& table : tables) checkChannel1Table(table);
    }

    // Both channels in turn, channel 1 first; channel 2 at its own volts/div.
    void captureOfBothChannelsTakesThemInTurn() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        setInstrument(sim, kScales);
        ProgramFolder folder;
        const CliRun run =
            cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("capture"),
                         QStringLiteral("-n"), QStringLiteral("3"), QStringLiteral("--channel"),
                         QStringLiteral("both"), QStringLiteral("--rate"), QStringLiteral("line")});
        QCOMPARE(run.status, 0);
        const QStringList tables = run.out.split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(tables.size(), 3);
        checkChannel1Table(tables[0]);
        checkChannel1Table(tables[2]);
        QVERIFY(tables[1].startsWith(QStringLiteral("Time (s),CH2 (V)\r\n")));
        // The square wave's levels, 0 V and 1 V, at 20 mV a division: 0 and 50 divisions' worth of counts.
        const QStringList rows = tables[1].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (int k = 1; k < rows.size(); ++k) {
            const double volts = rows[k].section(QLatin1Char(','), 1).toDouble();
            QVERIFY2(volts > -0.01 && volts < 1.01, qPrintable(rows[k]));
        }
        QVERIFY(sim.lines().contains(QStringLiteral(":ACQ2:POIN")));
    }

    // The stored waveform files, read back by the browser's own parsers:
    // the raw samples, the positions and the volts/div as the instrument had them.
    void captureAsStoredWaveformsLoadsInTheBrowser() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        setInstrument(sim, kScales);
        ProgramFolder folder;
        const QString path = folder.file(QStringLiteral("saved.inf"));
        const CliRun run = cli(
            folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("capture"), QStringLiteral("-n"),
                     QStringLiteral("2"), QStringLiteral("--rate"), QStringLiteral("line"),
                     QStringLiteral("--format"), QStringLiteral("inf"), QStringLiteral("-o"), path});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        for (const char* name : {"saved-0001", "saved-0002"}) {
            const QString base = folder.file(QLatin1String(name));
            const vq::WaveformDescription d =
                vq::parseDescription(QString::fromUtf8(fileBytes(base + ".inf")));
            QCOMPARE(d.dataFile, base + QStringLiteral(".csv"));
            QVERIFY(d.saved(1) && !d.saved(2));
            QCOMPARE(d.positionOf(1), 2.0);
            QCOMPARE(d.voltsDiv[0], QStringLiteral("500.0 mV"));
            QCOMPARE(d.timePosition, QStringLiteral("0.5"));
            const auto samples = vq::parseSavedSamples(QString::fromUtf8(fileBytes(base + ".csv")), d);
            QCOMPARE(samples[0].size(), 500);
            for (int k = 0; k < 500; ++k)
                QVERIFY2(std::abs(samples[0][k] - modelCounts(k)) < (nearHalf(k) ? 1.5 : 0.5), name);
        }
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("saved-0003.inf"))));
    }

    // The readout's items by name or by the query's word, one line each as
    // the readout shows them, and the setup's choice when none are named.
    void measureReadsTheItemsAsTheReadoutDoes() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const qsizetype mark = sim.mark();
        const CliRun run =
            cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("measure"),
                         QStringLiteral("Vpp"), QStringLiteral("freq"), QStringLiteral("PDUT")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out,
                 QStringLiteral("Vpp(1)    : 2.000 V\nFreq(1)   : 1.000 kHz\nDuty Cycle(1): 50.00 %\n"));
        // The simulator logs the hand-back a moment after the tool has ended.
        QTRY_COMPARE_WITH_TIMEOUT(
            sim.linesSince(mark),
            (QStringList{":MEAS:SOUR 1", ":MEAS:VPP?", ":MEAS:FREQ?", ":MEAS:PDUT?", ":SYST:UNL"}), 5000);

        // The shipped setup selects Vpp and Freq of channel 1.
        const CliRun chosen = cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("--json"),
                                           QStringLiteral("measure")});
        QCOMPARE(chosen.status, 0);
        QCOMPARE(jsonOf(chosen), (QJsonObject{{"Vpp(1)", "2.000 V"}, {"Freq(1)", "1.000 kHz"}}));
    }

    // A value outside the command list's range is refused with the console's
    // words and nothing goes out; one inside it goes, and a query prints its reply.
    void sendIsCheckedAsTheConsoleChecksIt() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const qsizetype mark = sim.mark();
        const CliRun refused = cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("send"),
                                            QStringLiteral(":ACQ:AVER 9")});
        QCOMPARE(refused.status, 2);
        QCOMPARE(refused.out, QString());
        QCOMPARE(refused.err,
                 QStringLiteral("vq410-cli: Out of range: :ACQ:AVER takes a whole number from 0 to 6.\n"));
        const CliRun sent = cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("send"),
                                         QStringLiteral(":ACQ:AVER 4")});
        QCOMPARE(sent.status, 0);
        QCOMPARE(sent.out, QString());
        const CliRun asked = cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("--json"),
                                          QStringLiteral("send"), QStringLiteral(":ACQ:AVER?")});
        QCOMPARE(asked.status, 0);
        QCOMPARE(jsonOf(asked), (QJsonObject{{"command", ":ACQ:AVER?"}, {"reply", "4"}}));
        // The query is the sentinel: before it only the accepted command reached the instrument.
        QTRY_COMPARE_WITH_TIMEOUT(sim.linesSince(mark),
                                  (QStringList{":ACQ:AVER 4", ":SYST:UNL", ":ACQ:AVER?", ":SYST:UNL"}), 5000);
    }
};

QTEST_MAIN(CliCommandsTest)
#include "test_commands.moc"
