// The simulator's command set over its pseudo-terminal: framing, headers,
// stored settings, scale and offset texts, the log file, the link and options.
#include "sim_session.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

// Checks the simulator from outside: commands go in over its terminal, and the reply bytes, exit
// codes and files it leaves behind are compared. Qt runs each slot ending in _data first and then
// the slot of the same name once per row. Apart from the option test, every test body starts its
// own SimSession, so settings made in one test or row cannot reach another. A setting answers
// nothing, so its effect is checked by a later query, and a stray reply shows up as the wrong text
// in the next comparison.
class TestSimProtocol : public QObject {
    Q_OBJECT

private slots:
    void replyIsOneLineEndedByLf();
    void headersIgnoreCaseAndLeadingColon_data();
    void headersIgnoreCaseAndLeadingColon();
    void unknownCommandGetsNoReply();
    void everySettingEchoesItsValue();
    void scaleValueMapsToNearestLabel_data();
    void scaleValueMapsToNearestLabel();
    void offsetReadsBackInFiveCharacters_data();
    void offsetReadsBackInFiveCharacters();
    void malformedNumberKeepsOldValue();
    void measurementsFollowTheModel_data();
    void measurementsFollowTheModel();
    void autosetFitsTheSignals();
    void remoteUntilUnlocked();
    void logHoldsExactBytes();
    void linkIsMadeAndRemoved();
    void staleLinkIsReplacedButFileIsNot();
    void helpAndBadOptions();
};

void TestSimProtocol::replyIsOneLineEndedByLf() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send("*IDN?");
    // readLine() keeps the terminator, so this also proves that the reply ends in a lone LF
    // without a CR. query(), used in later tests, hands back the text without it.
    QCOMPARE(sim.readLine(), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    // A setting answers nothing: the next bytes are the next query's reply.
    sim.send(":CHAN1:SCAL 1");
    sim.send(":TIM:SCAL?");
    QCOMPARE(sim.readLine(), QByteArray("500.0 us\n"));
    // Empty lines and a bare LF terminator are accepted too.
    sim.sendRaw("\r\n\n:CHAN2:SCAL?\n");
    // Three line ends were sent but one command. Had an empty line drawn a reply, that reply would
    // be read here instead of the scale.
    QCOMPARE(sim.readLine(), QByteArray("1.000 V\n"));
}

void TestSimProtocol::headersIgnoreCaseAndLeadingColon_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");
    // The setting has the colon and the query lacks it, so both spellings must reach the same
    // stored value.
    QTest::newRow("colon-less offset")
        << QByteArray(":CHAN1:OFFS 1E0") << QByteArray("CHAN1:OFFS?") << QByteArray("1.000 V");
    QTest::newRow("lower case") << QByteArray(":chan2:scal 2E-1") << QByteArray(":Chan2:Scal?")
                                << QByteArray("200.0 mV");
    QTest::newRow("display headers") << QByteArray("DISP:BRIG:DATA 80") << QByteArray(":disp:brig:data?")
                                     << QByteArray("80");
    QTest::newRow("math") << QByteArray("CHAN1:MATH 2") << QByteArray(":CHAN1:MATH?") << QByteArray("2");
}

void TestSimProtocol::headersIgnoreCaseAndLeadingColon() {
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(setting);
    QCOMPARE(sim.query(query), reply);
}

void TestSimProtocol::unknownCommandGetsNoReply() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    // No waiting for silence is needed. If one of these three lines were answered, its text would
    // come ahead of the identity and the first comparison below would fail.
    sim.send(":NOSUCH:THING?");
    sim.send(":NOSUCH 1");
    sim.send(":CHAN1:INV");  // a setting header without a value
    QCOMPARE(sim.query("*IDN?"), QByteArray("VELNOR,VQ-410,SIM,1.0"));
    // The header without a value must neither switch inversion on nor store an empty text, so the
    // start value 0 is still there.
    QCOMPARE(sim.query(":CHAN1:INV?"), QByteArray("0"));
}

void TestSimProtocol::everySettingEchoesItsValue() {
    const QList<QByteArray> headers{
        ":CHAN1:DISP",   ":CHAN1:INV",    ":CHAN1:BWL",    ":CHAN1:COUP",    ":CHAN1:PROB",
        ":CHAN2:DISP",   ":CHAN2:INV",    ":CHAN2:BWL",    ":CHAN2:COUP",    ":CHAN2:PROB",
        ":ACQ:MOD",      ":ACQ:AVER",     ":ACQ:LEN",      "DISP:BRIG:DATA", "DISP:BRIG:GRAT",
        "DISP:BRIG:WAV", ":TRIG:SOUR",    ":TRIG:MOD",     ":TRIG:SLOP",     ":TRIG:COUP",
        ":TRIG:REJ",     ":TRIG:NREJ",    ":TRIG:ADV:MOD", ":TRIG:ADV:TYP",  ":TRIG:ADV:EVEN",
        ":TRIG:ADV:LEV", ":TRIG:ADV:DEL", "CHAN2:MATH",    ":MEAS:SOUR"};
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    for (const QByteArray& header : headers) {
        // The start text is kept because it is also the last value sent below, which leaves each
        // header as it was found before the next one is tried.
        const QByteArray initial = sim.query(header + "?");
        QVERIFY2(!initial.isEmpty(), header.constData());
        // Free text comes back exactly as it was set.
        for (const QByteArray& value : {QByteArray("2"), QByteArray("1.5E-3"), initial}) {
            // The same three texts go to every header, even where they make no sense as a choice,
            // such as 1.5E-3 for a display switch. Any parsing or reformatting on the way, for
            // example to 0.0015, would fail the comparison.
            sim.send(header + " " + value);
            QCOMPARE(sim.query(header + "?"), value);
        }
    }
}

void TestSimProtocol::scaleValueMapsToNearestLabel_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("label");
    QTest::newRow("2 mV") << QByteArray(":CHAN1:SCAL") << QByteArray("2E-3") << QByteArray("2.000 mV");
    QTest::newRow("500 mV") << QByteArray(":CHAN1:SCAL") << QByteArray("5E-1") << QByteArray("500.0 mV");
    QTest::newRow("5 V") << QByteArray(":CHAN2:SCAL") << QByteArray("5") << QByteArray("5.000 V");
    // 0.3 V is 0.1 V from the 200 mV row and 0.2 V from the 500 mV row, so the lower one wins.
    QTest::newRow("between rows") << QByteArray(":CHAN2:SCAL") << QByteArray("0.3") << QByteArray("200.0 mV");
    // A value past the largest row is not refused: 100 V/div ends at the 5 V row.
    QTest::newRow("beyond the table")
        << QByteArray(":CHAN1:SCAL") << QByteArray("100") << QByteArray("5.000 V");
    QTest::newRow("2 ns") << QByteArray(":TIM:SCAL") << QByteArray("2E-9") << QByteArray("2.000 ns");
    QTest::newRow("10 us") << QByteArray(":TIM:SCAL") << QByteArray("1E-5") << QByteArray("10.00 us");
    QTest::newRow("1 ms") << QByteArray(":TIM:SCAL") << QByteArray("1E-3") << QByteArray("1.000 ms");
    QTest::newRow("5 s") << QByteArray(":TIM:SCAL") << QByteArray("5") << QByteArray("5.000 s");
    // 150 us is 50 us from both 100 us and 200 us, so plain distance would not decide between
    // them. As a ratio 200 us is nearer, 1.33 against 1.5, and that is the label expected.
    QTest::newRow("150 us") << QByteArray(":TIM:SCAL") << QByteArray("1.5E-4") << QByteArray("200.0 us");
}

void TestSimProtocol::scaleValueMapsToNearestLabel() {
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, label);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(header + " " + value);
    QCOMPARE(sim.query(header + "?"), label);
}

void TestSimProtocol::offsetReadsBackInFiveCharacters_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<double>("volts");
    QTest::newRow("1 V") << QByteArray("1E0") << QByteArray("1.000 V") << 1.0;
    QTest::newRow("-0.15 V") << QByteArray("-1.5E-1") << QByteArray("-0.15 V") << -0.15;
    QTest::newRow("1.5 mV") << QByteArray("1.5E-3") << QByteArray("1.500 mV") << 1.5e-3;
    QTest::newRow("500 mV") << QByteArray("5E-1") << QByteArray("500.0 mV") << 0.5;
    // The sign takes up one of the five characters. +0.5 V fits as 500.0 mV, but -500.0 would need
    // six, so the reply changes to volts with two decimals.
    QTest::newRow("-500 mV") << QByteArray("-5E-1") << QByteArray("-0.50 V") << -0.5;
    QTest::newRow("250 uV") << QByteArray("2.5E-4") << QByteArray("250.0 uV") << 2.5e-4;
    QTest::newRow("-12 V") << QByteArray("-1.2E1") << QByteArray("-12.0 V") << -12.0;
    QTest::newRow("zero") << QByteArray("0") << QByteArray("0.000 V") << 0.0;
    // Rounding to 1.235 is off by about 0.0004 V, well inside the 0.5 % (about 0.006 V) that the
    // numeric check allows.
    QTest::newRow("long mantissa") << QByteArray("1.23456789012E0") << QByteArray("1.235 V") << 1.23456789012;
}

void TestSimProtocol::offsetReadsBackInFiveCharacters() {
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, reply);
    QFETCH(double, volts);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(":CHAN2:OFFS " + sent);
    const QByteArray answer = sim.query("CHAN2:OFFS?");
    QCOMPARE(answer, reply);
    // Read the way the program does: five characters of number, the unit's
    // first letter second to last.
    bool ok = false;
    double value = answer.left(5).toDouble(&ok);
    QVERIFY(ok);
    // In "500.0 mV" this character is the m; in "1.000 V" it is the space, so the value stays in
    // volts. The comparison above has already ended the test on any other text, so the answer is
    // long enough to index.
    const char prefix = answer.at(answer.size() - 2);
    if (prefix == 'm') value /= 1e3;
    if (prefix == 'u') value /= 1e6;
    // The tolerance is relative, so for the zero row it is 0 and the value must match exactly.
    QVERIFY2(qAbs(value - volts) <= 0.005 * qAbs(volts), answer.constData());
}

void TestSimProtocol::malformedNumberKeepsOldValue() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    // A good value goes in first and differs from zero, so the later query can tell "kept" from
    // "reset". "1E" checks that a number with an unfinished exponent is refused whole, not read as
    // 1.
    sim.send(":TIM:DEL 1.5E-3");
    sim.send(":TIM:DEL abc");
    sim.send(":TIM:DEL 1E");
    // -1 is a well-formed number and nan is accepted by many number parsers, but neither can be a
    // time per division. The scale must stay at its start value of 500 us.
    sim.send(":TIM:SCAL -1");
    sim.send(":TIM:SCAL nan");
    QCOMPARE(sim.query(":TIM:DEL?"), QByteArray("1.500 ms"));
    QCOMPARE(sim.query(":TIM:SCAL?"), QByteArray("500.0 us"));
    // The refusal of negative numbers belongs to the scale: a trigger level below zero is valid
    // and must be stored.
    sim.send(":TRIG:LEV -2.5E-1");
    QCOMPARE(sim.query(":TRIG:LEV?"), QByteArray("-0.25 V"));
}

void TestSimProtocol::measurementsFollowTheModel_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("reply");
    // Channel 1: 1 V peak sine at 1 kHz; channel 2: square from 0 V to 1 V at 1 kHz; both
    // read from the samples at 1 V/div and 500 us/div.
    QTest::newRow("ch1 Vpp") << QByteArray("1") << QByteArray(":MEAS:VPP?") << QByteArray("2.000 V");
    QTest::newRow("ch1 Vamp") << QByteArray("1") << QByteArray(":MEAS:VAMP?") << QByteArray("2.000 V");
    QTest::newRow("ch1 Vavg") << QByteArray("1") << QByteArray(":MEAS:VAV?") << QByteArray("0.000 V");
    // An ideal 1 V sine would give 707.1 mV. At 1 V/div the trace has 50 units per volt, and
    // rounding each sample to a whole unit brings the result to 705.4 mV.
    QTest::newRow("ch1 Vrms") << QByteArray("1") << QByteArray(":MEAS:VRMS?") << QByteArray("705.4 mV");
    QTest::newRow("ch1 Vmin") << QByteArray("1") << QByteArray(":MEAS:VMIN?") << QByteArray("-1.00 V");
    QTest::newRow("ch1 freq") << QByteArray("1") << QByteArray(":MEAS:FREQ?") << QByteArray("1.000 kHz");
    QTest::newRow("ch1 period") << QByteArray("1") << QByteArray(":MEAS:PER?") << QByteArray("1.000 ms");
    // From 10 % to 90 % an ideal 1 kHz sine takes about 295 us. One period is 100 samples of 10 us
    // here, and the reply is 30 whole steps.
    QTest::newRow("ch1 rise") << QByteArray("1") << QByteArray(":MEAS:RIS?") << QByteArray("300.0 us");
    QTest::newRow("ch1 +width") << QByteArray("1") << QByteArray(":MEAS:PWID?") << QByteArray("500.0 us");
    QTest::newRow("ch2 Vhi") << QByteArray("2") << QByteArray(":MEAS:VHI?") << QByteArray("1.000 V");
    QTest::newRow("ch2 Vlo") << QByteArray("2") << QByteArray(":MEAS:VLO?") << QByteArray("0.000 V");
    QTest::newRow("ch2 Vavg") << QByteArray("2") << QByteArray(":MEAS:VAV?") << QByteArray("500.0 mV");
    QTest::newRow("ch2 Vrms") << QByteArray("2") << QByteArray(":MEAS:VRMS?") << QByteArray("707.1 mV");
    // The square drops within one 10 us sample step. The part of a straight line from 90 % to 10 %
    // is 0.8 of that step, hence 8 us.
    QTest::newRow("ch2 fall") << QByteArray("2") << QByteArray(":MEAS:FALL?") << QByteArray("8.000 us");
    QTest::newRow("ch2 -width") << QByteArray("2") << QByteArray(":MEAS:NWID?") << QByteArray("500.0 us");
    QTest::newRow("ch2 duty") << QByteArray("2") << QByteArray(":MEAS:PDUT?") << QByteArray("50.00 %");
}

void TestSimProtocol::measurementsFollowTheModel() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, reply);
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    sim.send(":MEAS:SOUR " + source);
    QCOMPARE(sim.query(item), reply);
    // A channel switched off cannot be measured; the reply begins with "N".
    sim.send(":CHAN" + source + ":DISP 0");
    QCOMPARE(sim.query(item), QByteArray("Null"));
}

void TestSimProtocol::autosetFitsTheSignals() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--autoset-ms", "0"}), qPrintable(sim.errorText()));
    // Both scales are first moved far from the expected results, so the values read below must
    // come from the autoset.
    sim.send(":CHAN1:SCAL 5");
    sim.send(":TIM:SCAL 5");
    sim.send(":AUT");
    // The 2 V peak-to-peak sine then covers four divisions, and channel 2's 1 V square five at 200
    // mV. At 200 us/div the ten divisions across show two periods of 1 kHz.
    QCOMPARE(sim.query(":CHAN1:SCAL?"), QByteArray("500.0 mV"));
    QCOMPARE(sim.query(":CHAN2:SCAL?"), QByteArray("200.0 mV"));
    QCOMPARE(sim.query(":TIM:SCAL?"), QByteArray("200.0 us"));
    // Channel 2's 0 V to 1 V square is centred by its offset.
    QCOMPARE(sim.query("CHAN2:OFFS?"), QByteArray("-0.50 V"));
    QCOMPARE(sim.query(":TRIG:LEV?"), QByteArray("0.000 V"));
}

void TestSimProtocol::remoteUntilUnlocked() {
    SimSession sim;
    QVERIFY2(sim.start({"--fast"}), qPrintable(sim.errorText()));
    // The state query must not switch to remote by itself, or this first answer could not be
    // followed by 0 again after the unlock. Run is what turns it to 1.
    QCOMPARE(sim.query(":SYST:REM?"), QByteArray("0"));
    sim.send(":Run");
    QCOMPARE(sim.query(":SYST:REM?"), QByteArray("1"));
    sim.send(":SYST:UNL");
    QCOMPARE(sim.query(":SYST:REM?"), QByteArray("0"));
}

void TestSimProtocol::logHoldsExactBytes() {
    const QString logPath = testOutputPath("sim_protocol.log");
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--log", logPath}), qPrintable(sim.errorText()));
    // The bytes mix CRLF, a bare LF, an empty line, a doubled CR and bytes that are not text, so a
    // log that tidied line ends or decoded characters would differ.
    static const char bytes[] = ":Run\r\n\r\nCHAN1:OFFS?\r\n:Stop\nbad\xff\x01\r\r\n*IDN?\r\n";
    // The length is given explicitly, less one for the literal's closing NUL, which must not be
    // sent.
    const QByteArray written(bytes, sizeof bytes - 1);
    sim.sendRaw(written);
    QCOMPARE(sim.readLine(), QByteArray("0.000 V\n"));
    // This reply answers the last line sent. Waiting for it before opening the log makes sure the
    // simulator has taken in all the bytes; it is still running, so the log must already be
    // written out by then.
    QCOMPARE(sim.readLine(), QByteArray("VELNOR,VQ-410,SIM,1.0\n"));
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), written);
}

void TestSimProtocol::linkIsMadeAndRemoved() {
    const QString link = testOutputPath("vq410-com-link");
    SimSession sim;
    QVERIFY2(sim.start({"--fast", "--link", link}), qPrintable(sim.errorText()));
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.path());
    sim.process().terminate();
    QVERIFY(sim.process().waitForFinished(5000));
    // terminate() sends SIGTERM. The simulator has to catch it and leave with code 0; dying from
    // the signal would count as a crash exit and leave the link behind.
    QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process().exitCode(), 0);
    // isSymLink() looks at the link itself, whereas exists() follows it and would also be false
    // for a link left dangling.
    QVERIFY(!QFileInfo(link).isSymLink());
}

void TestSimProtocol::staleLinkIsReplacedButFileIsNot() {
    const QString link = testOutputPath("vq410-stale-link");
    // A link to a missing target stands in for one left by an earlier run. QFile::link() fails if
    // the name is already taken, so the path must be free at this point.
    QVERIFY(QFile::link("/nonexistent/tty", link));
    {
        SimSession sim;
        QVERIFY2(sim.start({"--fast", "--link", link}), qPrintable(sim.errorText()));
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.path());
        // SIGINT is used here, as the previous test covers SIGTERM; both must end in a clean exit
        // that removes the link.
        kill(static_cast<pid_t>(sim.process().processId()), SIGINT);
        QVERIFY(sim.process().waitForFinished(5000));
        QCOMPARE(sim.process().exitCode(), 0);
    }
    QVERIFY(!QFileInfo(link).isSymLink());
    // A regular file in the way is not the simulator's to delete.
    QFile file(link);
    // The link has to be gone before this, because opening through a link would write to its
    // target instead of making a regular file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    QProcess process;
    // This run is meant to fail at start-up, so it uses a bare QProcess and must end by itself.
    // Code 1 marks a failed start, while bad options give 2.
    process.start(simulatorPath(), {"--link", link});
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("not a symbolic link"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
}

void TestSimProtocol::helpAndBadOptions() {
    QProcess help;
    help.start(simulatorPath(), {"--help"});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* word :
         {"--link", "--log", "--fast", "--noise", "--fault", "silent", "no-echo", "garbage", "short-block=N",
          "hangup-after=N", "hangup-in-block=N", "slow=MS", "--ch2-null", "--version"})
        QVERIFY2(text.contains(word), word);
    // 1014 is the full block size, so it is neither a short block nor a point inside one. A
    // hang-up in the block also needs at least one byte sent, so 0 is refused. The other rows
    // cover unknown names, missing values and text in place of a number.
    for (const QStringList& args :
         {QStringList{"--bogus"}, QStringList{"--fault", "melt"}, QStringList{"--fault", "short-block=1014"},
          QStringList{"--log"}, QStringList{"--noise", "loud"}, QStringList{"--fault", "hangup-in-block"},
          QStringList{"--fault", "hangup-in-block=0"}, QStringList{"--fault", "hangup-in-block=1014"}}) {
        QProcess bad;
        bad.start(simulatorPath(), args);
        QVERIFY(bad.waitForFinished(5000));
        QCOMPARE(bad.exitCode(), 2);
        QVERIFY(bad.readAllStandardOutput().isEmpty());
        QVERIFY(bad.readAllStandardError().startsWith("vq410-sim: "));
    }
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestSimProtocol)
#include "test_protocol.moc"
