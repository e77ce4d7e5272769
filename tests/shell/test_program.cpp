// The vq410 executable itself: its options and the termination signals,
// which close the window as its close box does so the settings are saved.

#include "test_program_folder.h"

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

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersionAnswerWithoutAWindow();
    void unknownArgumentIsRefused();
    void terminationSignalSavesTheSetup_data();
    void terminationSignalSavesTheSetup();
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

QTEST_MAIN(TestProgram)
#include "test_program.moc"
