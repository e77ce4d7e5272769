// vq410-cli against the simulator over its pseudo-terminal: the scales and
// positions read back as Connect reads them, a silent instrument, and
// command lines it cannot run.
#include "link_rig.h"

#include "test_sim.h"

#include <QProcess>
#include <QtTest>

using vq::test::Sim;

namespace {

// Runs the built vq410-cli as a process of its own and checks its exit status and both output
// streams. cli() gathers them in a Run, whose status stays -1 if the tool could not start, crashed
// or ran out of time, so it matches none of the expected codes. Those are 0 for scales read, 1 for
// a line or instrument that fails, and 2 for a command line it refuses. Two tests talk to a
// simulator; the others need none.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run cli(const QStringList& arguments) {
    QProcess p;
    // VQ410_BUILD_BIN has to name the folder that holds the tool; without it the path is just
    // "/vq410-cli".
    p.start(qEnvironmentVariable("VQ410_BUILD_BIN") + QStringLiteral("/vq410-cli"), arguments);
    Run run;
    // When this returns early, the QProcess destructor kills a tool that is still running.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return run;
    run.status = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

}  // namespace

class CliTest : public QObject {
    Q_OBJECT
private slots:
    void printsTheScalesReadBack() {
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        {
            // The instrument set by hand beforehand, through a line of the test's own.
            vq::test::LinkRig rig(sim.device(), 2000);
            for (const char* setting : {":CHAN1:SCAL 5E-1", ":CHAN2:SCAL 2E-2", ":TIM:SCAL 1E-3",
                                        "CHAN1:OFFS 1E0", "CHAN2:OFFS -3E-2"})
                rig.channel.SendDSOCmd(QString::fromLatin1(setting));
            rig.channel.UnlockDSO();
            // An empty log shows that the set-up itself went through, so a wrong reading below is
            // not blamed on the tool.
            QCOMPARE(rig.log.text(), QString());
        }
        // The block above has ended, so the test's own rig is gone before the tool opens the same
        // device.
        const Run run = cli({QStringLiteral("--port"), sim.device()});
        QCOMPARE(run.status, 0);
        // Positions are offsets divided by scales: 1 V / 0.5 V is 2.00 divisions and -0.03 V /
        // 0.02 V is -1.50.
        QCOMPARE(run.out, QStringLiteral("CH1 volts/div: 500.0 mV\n"
                                         "CH2 volts/div: 20.00 mV\n"
                                         "time/div: 1.000 ms\n"
                                         "CH1 position: 2.00 div\n"
                                         "CH2 position: -1.50 div\n"));
        QCOMPARE(run.err, QString());
        // Asked as Connect asks, and the front panel handed back at the end.
        QVERIFY(
            sim.log().endsWith(":CHAN1:SCAL?\r\n:CHAN2:SCAL?\r\n:TIM:SCAL?\r\nCHAN1:OFFS?\r\nCHAN2:OFFS?\r\n"
                               ":SYST:UNL\r\n"));
    }

    void silentInstrumentIsTold() {
        Sim sim({QStringLiteral("--fault"), QStringLiteral("silent")});
        VQ_REQUIRE_SIM(sim);
        // Names the command outright; printsTheScalesReadBack leaves it out and gets the scales as
        // well.
        const Run run = cli({QStringLiteral("--port"), sim.device(), QStringLiteral("scales")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QStringLiteral("DSO not responding on %1\n").arg(sim.device()));
    }

    void aLineThatCannotBeOpenedIsLogged() {
        const Run run = cli({QStringLiteral("--port"), QStringLiteral("/nonexistent/tty")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("Cannot open /nonexistent/tty")), qPrintable(run.err));
        // A single newline means that the failure is told once, on one line.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }

    void commandLinesItCannotRun_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        QTest::newRow("no port") << QStringList{} << "--port names no line";
        // Port "1" need not exist: status 2 instead of 1 shows that the arguments were refused
        // before a failure to open the line could be reported.
        QTest::newRow("unknown command") << QStringList{"--port", "1", "dance"} << "no command \"dance\"";
        QTest::newRow("baud not a number") << QStringList{"--port", "1", "--baud", "fast"} << "--baud fast";
        QTest::newRow("unknown option") << QStringList{"--prot", "1"} << "prot";
    }
    void commandLinesItCannotRun() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        const Run run = cli(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(told), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("Usage: vq410-cli")));
    }
};

QTEST_MAIN(CliTest)
#include "test_cli.moc"
