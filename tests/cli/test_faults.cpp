// vq410-cli's exit statuses, one for each kind of fault, and what it tells
// a user on standard error: usage errors, no device, a silent instrument, a
// line that hangs up mid-capture, an output it cannot write, a recording it
// cannot read; its help and its progress on a terminal.
#include "cli_rig.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace vq::test;

// Qt Test runs each slot whose name ends in _data first, then the slot of the same name once for
// each row. Each call makes its own ProgramFolder and, where an instrument is needed, its own Sim,
// so nothing carries over from one row to the next.
class CliFaultsTest : public QObject {
    Q_OBJECT
private slots:
    // Most rows name no port, yet the text expected is about the argument at fault, so the tool
    // has to settle that before it complains of the line.
    void commandLinesItCannotRun_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        QTest::newRow("no command") << QStringList{"--port", "1"} << "no command given";
        QTest::newRow("unknown command") << QStringList{"--port", "1", "dance"} << "no command \"dance\"";
        // Only the misspelt name is looked for, so the wording around it may change.
        QTest::newRow("unknown option") << QStringList{"--prot", "1", "state"} << "prot";
        QTest::newRow("option of another command")
            << QStringList{"state", "--format", "inf"} << "state takes no --format";
        QTest::newRow("count not a number") << QStringList{"capture", "-n", "x"} << "-n x";
        QTest::newRow("count and duration")
            << QStringList{"capture", "-n", "2", "--for", "5s"} << "-n and --for cannot be given together";
        QTest::newRow("duration") << QStringList{"record", "-o", "r.vqrec", "--for", "soon"} << "--for soon";
        QTest::newRow("parity") << QStringList{"--parity", "mark", "state"} << "--parity mark";
        QTest::newRow("rate") << QStringList{"capture", "--rate", "fast"} << "--rate fast";
        // A stored waveform is a pair of files, .inf and .csv, which one output stream cannot
        // hold.
        QTest::newRow("stored waveforms to standard output")
            << QStringList{"capture", "--format", "inf"} << "give -o FILE";
        QTest::newRow("record without a file") << QStringList{"record"} << "record needs -o FILE";
        // Without -o the table itself takes standard output, leaving no room for the JSON summary;
        // with -o the two go together.
        QTest::newRow("json beside the data")
            << QStringList{"--json", "capture"} << "would both go to standard output";
        QTest::newRow("nothing to send") << QStringList{"send"} << "send needs the command";
        QTest::newRow("unknown measurement") << QStringList{"measure", "Vfoo"} << "no measurement \"Vfoo\"";
        QTest::newRow("baud out of range") << QStringList{"--port", "1", "--baud", "fast", "state"}
                                           << "The baud rate \"fast\" cannot be used";
        // One argument with a carriage return between two commands is refused whole, not sent as
        // two.
        QTest::newRow("control character")
            << QStringList{"--port", "1", "send", QStringLiteral(":RUN\r:STOP")} << "control character";
    }
    void commandLinesItCannotRun() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        ProgramFolder folder;
        const CliRun run = cli(folder, arguments);
        QCOMPARE(run.status, 2);
        // Standard output stays empty, so a script that pipes it never takes a complaint for data.
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("vq410-cli: ")) && run.err.contains(told),
                 qPrintable(run.err));
    }

    // Each fault its own status, told in one line; what the instrument was asked shows it was reached.
    void faultsHaveTheirStatus_data() {
        // The first column goes to the simulator, the second to the tool after its --port.
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");
        QTest::newRow("silent instrument, state") << QStringList{"--fault", "silent"} << QStringList{"state"}
                                                  << 4 << "state : DSO not responding on";
        QTest::newRow("silent instrument, capture")
            << QStringList{"--fault", "silent"} << QStringList{"capture"} << 4
            << "capture : DSO not responding on";
        QTest::newRow("silent instrument, send")
            << QStringList{"--fault", "silent"} << QStringList{"send", "*IDN?"} << 4
            << "send : DSO not responding on";
        // A line lost under way has status 5, apart from the 4 of a line that is open but gets no
        // answer.
        QTest::newRow("hang-up mid-capture") << QStringList{"--fault", "hangup-in-block=400"}
                                             << QStringList{"capture", "-n", "3"} << 5 << "broke";
    }
    void faultsHaveTheirStatus() {
        QFETCH(QStringList, simArguments);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, told);
        Sim sim(simArguments);
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const CliRun run = cli(folder, QStringList{"--port", sim.device()} + arguments);
        QCOMPARE(run.status, status);
        // Holds for the capture rows too, whose table would go here: a capture cut off by the
        // fault prints no part of one.
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(told) && run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
        // The error log of the program folder has it too.
        QVERIFY(folder.read(QStringLiteral("dso.err")).contains(told.toUtf8()));
        // The scale query in the simulator's log proves that the fault arose in talking to the
        // instrument and not before. The send row is excused, as it passes on its own command
        // without reading the scales.
        QVERIFY(sim.lines().contains(QStringLiteral(":CHAN1:SCAL?")) ||
                arguments[0] == QLatin1String("send"));
    }

    // The path does not exist, so opening it fails at once: status 3, where a port that opens but
    // stays silent gives 4.
    void aLineThatCannotBeOpenedIsTold() {
        ProgramFolder folder;
        const CliRun run = cli(folder, {QStringLiteral("--port"), QStringLiteral("/nonexistent/tty"),
                                        QStringLiteral("capture")});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("Cannot open /nonexistent/tty")), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }

    // An output that cannot be written is known before the instrument is asked anything.
    void anOutputItCannotWriteIsToldFirst_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("csv") << QStringList{"capture", "-o", "/nonexistent/folder/c.csv"};
        QTest::newRow("inf") << QStringList{"capture", "--format", "inf", "-o", "/nonexistent/folder/c.inf"};
        QTest::newRow("recording") << QStringList{"record", "-o", "/nonexistent/folder/r.vqrec"};
    }
    void anOutputItCannotWriteIsToldFirst() {
        QFETCH(QStringList, arguments);
        // A simulator without faults, so that the output is the only thing that can fail.
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        ProgramFolder folder;
        const CliRun run = cli(folder, QStringList{"--port", sim.device()} + arguments);
        QCOMPARE(run.status, 6);
        // Only the folder is matched, because the stored waveforms get numbered names made from
        // the one given: c.inf would become c-0001.inf.
        QVERIFY2(run.err.contains(QStringLiteral("/nonexistent/folder")), qPrintable(run.err));
        // The sentinel is the only line the instrument ever saw.
        setInstrument(sim, {QStringLiteral("*IDN?")});
        // The log may lag behind the tool, hence the wait. It is compared from its very start, so
        // a line sent by the tool would stand before *IDN? and fail the test.
        QTRY_COMPARE_WITH_TIMEOUT(sim.lines(), (QStringList{"*IDN?", ":SYST:UNL"}), 5000);
    }

    void aFileThatIsNoRecordingIsRefused() {
        ProgramFolder folder;
        const CliRun run = cli(folder, {QStringLiteral("export"), folder.file(QStringLiteral("default.dso")),
                                        QStringLiteral("-o"), folder.file(QStringLiteral("e.csv"))});
        QCOMPARE(run.status, 7);
        QVERIFY2(run.err.contains(QStringLiteral("is not a VQ-410 recording")), qPrintable(run.err));
        // A refused input must leave no output behind, not even an empty one.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("e.csv"))));
    }

    // What a user reads: the help names every command and every exit status;
    // progress is shown on a terminal and nowhere else.
    void helpAndProgressAreForTheUser() {
        ProgramFolder folder;
        const CliRun help = cli(folder, {QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        for (const char* word :
             {"state", "capture", "measure", "send", "record", "export", "--rate tick|line"})
            QVERIFY2(help.out.contains(QLatin1String(word)), word);
        // The line break and the spaces on both sides tie each number to its own line of the
        // status list, so a digit elsewhere in the help does not count; for 3 the text sought is
        // "\n  3  ".
        for (int status = 0; status <= 7; ++status)
            QVERIFY(help.out.contains(QStringLiteral("\n  %1  ").arg(status)));
        // Just the word before the first space is compared, so a new version number does not break
        // the test.
        QCOMPARE(cli(folder, {QStringLiteral("--version")}).out.section(QLatin1Char(' '), 0, 0),
                 QStringLiteral("vq410-cli"));

        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        // Skipped only here, after the help and version checks, so those run even where script is
        // missing.
        if (script.isEmpty()) QSKIP("script (bsdutils) gives the tool a terminal; it is not installed");
        Sim sim;
        VQ_REQUIRE_SIM(sim);
        const QString output = folder.file(QStringLiteral("c.csv"));
        // A shell splits this string and nothing in it is quoted, so the program's path and the
        // folder's must hold no spaces.
        const QString command = QStringLiteral("%1 --port %2 capture -n 2 --rate line -o %3")
                                    .arg(cliProgram(), sim.device(), output);
        QProcess terminal;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tool is started here without cli(), so it has to be pointed at the test's program
        // folder by hand.
        env.insert(QStringLiteral("VQ410_HOME"), folder.path());
        terminal.setProcessEnvironment(env);
        // With -e script ends with the tool's own exit status, which the check below relies on; -q
        // keeps its own messages out of the output, and the typescript is thrown away.
        terminal.start(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        QVERIFY(terminal.waitForFinished(30000));
        QCOMPARE(terminal.exitCode(), 0);
        const QString shown = QString::fromLocal8Bit(terminal.readAllStandardOutput());
        // The carriage return shows that the second count is drawn over the first on the same
        // line. The time stops before its last digit, so any duration under ten seconds matches.
        QVERIFY2(shown.contains(QStringLiteral("1 block, 00:00:0")) &&
                     shown.contains(QStringLiteral("\r2 blocks, 00:00:0")),
                 qPrintable(shown));
        QVERIFY(QFile::exists(output));
        // Without a terminal the same capture says nothing.
        const CliRun quiet =
            cli(folder, {QStringLiteral("--port"), sim.device(), QStringLiteral("capture"),
                         QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("-o"), output});
        QCOMPARE(quiet.status, 0);
        // Standard error is no terminal under cli(), so progress must stay away; the output left
        // by the first capture is replaced without a word.
        QCOMPARE(quiet.err, QString());
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(CliFaultsTest)
#include "test_faults.moc"
