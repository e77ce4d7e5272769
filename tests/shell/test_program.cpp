// The vq410 executable itself: its options, the termination signals, which
// close the window as its close box does so the settings are saved (also
// while a file dialog or message box is open), and two programs started on
// one program folder.

#include "test_program_folder.h"
#include "test_sim.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

// Runs the vq410 executable as a child process and judges it from outside, by its exit code, its
// output and the files left in the program folder. The path comes from VQ410_BUILD_BIN. The signal
// test runs once per data row and removes the setup first, so a file found afterwards was written
// by the closing program.
QString program() {
    return qEnvironmentVariable("VQ410_BUILD_BIN") + QStringLiteral("/vq410");
}

// The process id the folder's lock file names, 0 when there is none.
qint64 lockHolder(const vq::test::ProgramFolder& folder) {
    return folder.read(QStringLiteral("vq410.lock")).split('\n').value(0).toLongLong();
}

// A program started on the folder, its standard error kept.
void startOn(QProcess& p) {
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program(), {});
}

bool endBySignal(QProcess& p) {
    ::kill(pid_t(p.processId()), SIGTERM);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersionAnswerWithoutAWindow();
    void unknownArgumentIsRefused();
    void terminationSignalSavesTheSetup_data();
    void terminationSignalSavesTheSetup();
    void terminationSignalEndsAnOpenToolkitDialog_data();
    void terminationSignalEndsAnOpenToolkitDialog();
    void secondProgramOnAFolderSaysSoAndSavesNothing();
    void secondProgramSavesOnceTheFirstHasEnded();
    void lockOfAKilledProgramIsTakenOver();
};

void TestProgram::helpAndVersionAnswerWithoutAWindow() {
    for (const char* option : {"--help", "--version"}) {
        QProcess p;
        p.start(program(), {QString::fromLatin1(option)});
        // The time limit is what checks for the missing window: a program that went on to open one
        // would keep running and fail here.
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("vq410"));
    }
}

void TestProgram::unknownArgumentIsRefused() {
    QProcess p;
    p.start(program(), {QStringLiteral("--no-such-option")});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("Usage"));
}

void TestProgram::terminationSignalSavesTheSetup_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestProgram::terminationSignalSavesTheSetup() {
    QFETCH(int, signal);
    vq::test::ProgramFolder folder;
    QFile::remove(folder.file(QStringLiteral("default.dso")));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program(), {});
    QVERIFY(p.waitForStarted(10000));
    // The window is up once start-up has logged the missing setup file.
    QTRY_VERIFY_WITH_TIMEOUT(folder.read(QStringLiteral("dso.err")).contains("LoadSetup"), 10000);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(10000));
    // A process ended by the signal's default action would be reported as CrashExit, so NormalExit
    // shows that the program caught the signal and left by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QByteArray saved = folder.read(QStringLiteral("default.dso"));
    QVERIFY(saved.startsWith('R'));
    // Thirteen line ends mean a whole setup; a save cut short would have fewer.
    QCOMPARE(saved.count("\r\n"), 13);
}

void TestProgram::terminationSignalEndsAnOpenToolkitDialog_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("signal");
    // Save's OK asks for the file inside its running handler; Undo with
    // nothing to undo says "Undo Error!" outside any handler.
    QTest::newRow("file dialog of Save's OK, SIGTERM")
        << "frmDSO/cmdStart;frmDSO/cmdStart=Disconnect;frmDSO/cmdSave+;frmSave/cmdOK" << int(SIGTERM);
    QTest::newRow("file dialog of Save's OK, SIGINT")
        << "frmDSO/cmdStart;frmDSO/cmdStart=Disconnect;frmDSO/cmdSave+;frmSave/cmdOK" << int(SIGINT);
    QTest::newRow("Undo's message box, SIGTERM")
        << "frmDSO/cmdStart;frmDSO/cmdStart=Disconnect;frmDSO/cmdSave+;frmSave/cmdUndo" << int(SIGTERM);
}

// The real program against the simulator, driven into a toolkit dialog: the
// signal ends the dialog as its Cancel, and the program closes as from any
// other state, handing the front panel back once and saving its settings.
void TestProgram::terminationSignalEndsAnOpenToolkitDialog() {
    QFETCH(QString, steps);
    QFETCH(int, signal);
    vq::test::ProgramFolder folder;
    QFile::remove(folder.file(QStringLiteral("default.dso")));
    vq::test::Sim sim;
    VQ_REQUIRE_SIM(sim);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VQ410_COM2"), sim.device());
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VQ410_DRIVE_LIBRARY));
    env.insert(QStringLiteral("VQ410_DRIVE"), steps);
    // The sanitizers' runtime need not come first in a program that has a library preloaded.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program(), {});
    QVERIFY(p.waitForStarted(10000));
    QByteArray said;
    QVERIFY2(vq::test::waitUntil(
                 [&] { return (said += p.readAllStandardOutput()).contains("toolkit dialog open"); }, 20000),
             said.constData());

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(pid_t(p.processId()), signal);
    QVERIFY2(p.waitForFinished(10000), "the program is still running after the signal");
    qInfo("exited %lld ms after the signal", qint64(sinceSignal.elapsed()));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The simulator logs what it read a moment after the program has ended.
    QTRY_COMPARE_WITH_TIMEOUT(sim.lines().value(sim.lines().size() - 1), QStringLiteral(":SYST:UNL"), 5000);
    QCOMPARE(sim.lines().count(QStringLiteral(":SYST:UNL")), 1);
    const QByteArray saved = folder.read(QStringLiteral("default.dso"));
    QVERIFY(saved.startsWith('R'));
    QCOMPARE(saved.count("\r\n"), 13);
}

void TestProgram::secondProgramOnAFolderSaysSoAndSavesNothing() {
    vq::test::ProgramFolder folder;
    QProcess first;
    startOn(first);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(folder), first.processId(), 10000);
    QProcess second;
    startOn(second);
    const QByteArray told = "is in use by process " + QByteArray::number(first.processId());
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += second.readAllStandardError()).contains(told), 10000);
    QCOMPARE(lockHolder(folder), first.processId());

    QVERIFY(QFile::remove(folder.file(QStringLiteral("default.dso"))));
    QVERIFY(endBySignal(second));
    QVERIFY2(!QFile::exists(folder.file(QStringLiteral("default.dso"))),
             "the second program saved its setup");
    QVERIFY(endBySignal(first));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
    QVERIFY(!first.readAllStandardError().contains("in use"));
}

void TestProgram::secondProgramSavesOnceTheFirstHasEnded() {
    vq::test::ProgramFolder folder;
    QProcess first;
    startOn(first);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(folder), first.processId(), 10000);
    QProcess second;
    startOn(second);
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += second.readAllStandardError()).contains("is in use by process"), 10000);
    QVERIFY(endBySignal(first));
    QVERIFY(QFile::remove(folder.file(QStringLiteral("default.dso"))));
    QVERIFY(endBySignal(second));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

void TestProgram::lockOfAKilledProgramIsTakenOver() {
    vq::test::ProgramFolder folder;
    QProcess killed;
    startOn(killed);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(folder), killed.processId(), 10000);
    const qint64 dead = killed.processId();
    ::kill(pid_t(dead), SIGKILL);
    QVERIFY(killed.waitForFinished(10000));
    QCOMPARE(lockHolder(folder), dead);  // left behind

    QProcess next;
    startOn(next);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(folder), next.processId(), 10000);
    QVERIFY(QFile::remove(folder.file(QStringLiteral("default.dso"))));
    QVERIFY(endBySignal(next));
    QVERIFY(!next.readAllStandardError().contains("in use"));
    QVERIFY(folder.read(QStringLiteral("default.dso")).startsWith('R'));
}

QTEST_MAIN(TestProgram)
#include "test_program.moc"
