// The vq410 executable started on damaged program folders: it starts, logs
// one entry per problem, leaves a valid "default.dso" and loses nothing the
// user wrote. Each run starts the real program with --screenshot, which
// paints the window, closes it as the close box does (saving the setup) and
// exits.

#include "test_program_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

// The folder comes from the environment, so each run starts the executable of the build under
// test. With the variable unset the path is just "/vq410".
QString program() {
    return qEnvironmentVariable("VQ410_BUILD_BIN") + QStringLiteral("/vq410");
}

// Replaces whatever the file held. A failed check here marks the test as failed but returns from
// this helper alone, so the caller's next statements still run.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Never opens a FIFO: that would wait for a writer.
QByteArray readFile(const QString& path) {
    // A missing file, a FIFO and an empty file all come back as empty bytes. The checks rely on
    // this: a "dso.err" that was never written counts as a log with no entries.
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete setup: "R", 13 CR LF lines, each with its column's count of values.
bool validSetup(const QByteArray& bytes) {
    // One entry per line of the file, in file order. A line is a name, its count and that many
    // values: "Language,1,4" splits into 3 fields, which is 1 + 2, and its second field is 1.
    static const int counts[] = {5, 7, 8, 8, 7, 7, 3, 3, 6, 5, 5, 5, 1};
    if (!bytes.startsWith('R') || !bytes.endsWith("\r\n")) return false;
    // The final CR LF is taken off before the split; otherwise a fourteenth, empty line would
    // follow and a complete file would be refused.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    if (lines.size() != 13) return false;
    for (int c = 0; c < 13; ++c) {
        // Splitting at LF leaves a CR at the end of the first 12 lines, while the last one lost
        // its CR together with the final LF above.
        const QByteArray line = c < 12 ? lines[c].chopped(1) : lines[c];
        const QList<QByteArray> fields = line.split(',');
        // The size is tested first, so fields[1] exists when it is read. A count that is not a
        // number converts to 0, which matches no entry of the table. The values themselves are not
        // examined.
        if (fields.size() != counts[c] + 2 || fields[1].toInt() != counts[c]) return false;
    }
    return true;
}

// The shipped setup with the values a user might have edited by hand.
QByteArray editedSetup() {
    // Reads the copy in the build folder and not the one in the test's program folder, so the
    // result does not depend on damage already done there.
    QByteArray text = readFile(qEnvironmentVariable("VQ410_BUILD_BIN") + QStringLiteral("/default.dso"));
    // These two values are what damagedProgramFolders looks for after the run: 9600 in the RS232
    // line and 4 in the Language line. They differ from the shipped ones, so a program that fell
    // back to the shipped setup would be noticed.
    text.replace("19200", "9600");
    text.replace("Language,1,1", "Language,1,4");
    return text;
}

// The outcome of one run. An exitCode of -1 means that the program did not start, did not finish
// in time or crashed; the other two members are filled once it has finished.
struct Run {
    int exitCode = -1;
    QByteArray errors;
    qint64 ms = 0;
};

Run runProgram(const QString& screenshot) {
    Run run;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program(), {QStringLiteral("--screenshot"), screenshot});
    // False also when the program could not be started. The kill and the second wait end a hanging
    // process before the QProcess object is destroyed, and the defaults in run then make the
    // caller's exit code check fail.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return run;
    }
    run.ms = t.elapsed();
    // After a crash the number from exitCode() means nothing, so it is replaced by -1 and cannot
    // pass for a clean 0.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.errors = p.readAllStandardError();
    return run;
}

using Damage = std::function<void(const vq::test::ProgramFolder&)>;

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void damagedProgramFolders_data();
    void damagedProgramFolders();
    void setupFifoIsLeftAlone();
    void unsavableSetupIsToldOnStandardError_data();
    void unsavableSetupIsToldOnStandardError();
    void firstPaintExitsWithoutSaving();
};

void TestStartup::damagedProgramFolders_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("keptAside");
    QTest::addColumn<bool>("editsKept");

    const auto setup = [](const vq::test::ProgramFolder& f) { return f.file(QStringLiteral("default.dso")); };
    const auto lineEnds = [setup](const char* end) {
        return Damage([setup, end](const vq::test::ProgramFolder& f) {
            QByteArray text = editedSetup();
            text.replace("\r\n", end);
            writeFile(setup(f), text);
        });
    };
    QTest::newRow("as shipped") << Damage([](const vq::test::ProgramFolder&) {}) << 0 << false << false;
    QTest::newRow("no setup file") << Damage([setup](const vq::test::ProgramFolder& f) {
        QFile::remove(setup(f));
    }) << 1 << false << false;
    QTest::newRow("hand-edited, CR LF")
        << Damage([setup](const vq::test::ProgramFolder& f) { writeFile(setup(f), editedSetup()); }) << 0
        << false << true;
    QTest::newRow("hand-edited, LF") << lineEnds("\n") << 0 << false << true;
    QTest::newRow("hand-edited, CR") << lineEnds("\r") << 0 << false << true;
    QTest::newRow("hand-edited, byte-order mark") << Damage([setup](const vq::test::ProgramFolder& f) {
        writeFile(setup(f), "\xEF\xBB\xBF" + editedSetup());
    }) << 0 << false << true;
    QTest::newRow("hand-edited, UTF-16") << Damage([setup](const vq::test::ProgramFolder& f) {
        const QString text = QString::fromLatin1(editedSetup());
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        writeFile(setup(f), bytes);
    }) << 0 << false << true;
    QTest::newRow("damaged cells") << Damage([setup](const vq::test::ProgramFolder& f) {
        QByteArray text = editedSetup();
        text.replace("Trigger,6,", "Trigger,six,");
        writeFile(setup(f), text);
    }) << 1 << true << true;
    QTest::newRow("empty advanced trigger texts") << Damage([setup](const vq::test::ProgramFolder& f) {
        QByteArray text = editedSetup();
        text.replace("TrigAdvance,5,0,0,1,0,0", "TrigAdvance,5,0,0,,,");
        writeFile(setup(f), text);
    }) << 0 << false << true;
    QTest::newRow("a line after the 13th") << Damage([setup](const vq::test::ProgramFolder& f) {
        writeFile(setup(f), editedSetup() + "Notes,1,bench 4\r\n");
    }) << 1 << true << true;
    QTest::newRow("a blank line after the 13th")
        << Damage([setup](const vq::test::ProgramFolder& f) { writeFile(setup(f), editedSetup() + "\r\n"); })
        << 0 << false << true;
    QTest::newRow("caption file is a FIFO") << Damage([](const vq::test::ProgramFolder& f) {
        const QString caption = f.file(QStringLiteral("dso_la1.cap"));
        QFile::remove(caption);
        QCOMPARE(::mkfifo(QFile::encodeName(caption).constData(), 0600), 0);
    }) << 1 << false << false;
    QTest::newRow("temporary of an interrupted save") << Damage([](const vq::test::ProgramFolder& f) {
        writeFile(f.file(QStringLiteral("default.dso.Xy12Ab")), "RCut");
    }) << 1 << false << false;
    QTest::newRow("64 KB caption") << Damage([](const vq::test::ProgramFolder& f) {
        QByteArray caption = readFile(f.file(QStringLiteral("dso_la1.cap")));
        caption.replace("cmdStart,Connect,Connect", "cmdStart,Connect," + QByteArray(64 * 1024, 'W'));
        writeFile(f.file(QStringLiteral("dso_la1.cap")), caption);
    }) << 0 << false << false;
}

void TestStartup::damagedProgramFolders() {
    QFETCH(Damage, damage);
    QFETCH(int, entries);
    QFETCH(bool, keptAside);
    QFETCH(bool, editsKept);
    vq::test::ProgramFolder folder;
    damage(folder);
    const QByteArray before = readFile(folder.file(QStringLiteral("default.dso")));
    const QString picture = folder.file(QStringLiteral("window.png"));

    const Run run = runProgram(picture);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QVERIFY(!QImage(picture).isNull());
    // Nothing in the folder slows the start down (a 64 KB caption once took 23 s).
    QVERIFY2(run.ms < 20000, qPrintable(QString::number(run.ms)));

    const QByteArray log = readFile(folder.file(QStringLiteral("dso.err")));
    QVERIFY2(log.count("\r\n") == entries, log.constData());
    const QByteArray saved = readFile(folder.file(QStringLiteral("default.dso")));
    QVERIFY2(validSetup(saved), saved.constData());
    if (editsKept) {
        QVERIFY(saved.contains("RS232,5,9600,"));
        QVERIFY(saved.contains("Language,1,4\r\n"));
    }
    QCOMPARE(QFile::exists(folder.file(QStringLiteral("default.dso.bad"))), keptAside);
    if (keptAside) QCOMPARE(readFile(folder.file(QStringLiteral("default.dso.bad"))), before);
    QVERIFY(QDir(folder.path())
                .entryList({QStringLiteral(".vq410-save-*")}, QDir::Files | QDir::Hidden)
                .isEmpty());
}

// A FIFO where the setup belongs is left as it is, at start and at exit, and
// the user is told that the setup was not saved.
void TestStartup::setupFifoIsLeftAlone() {
    vq::test::ProgramFolder folder;
    const QString setup = folder.file(QStringLiteral("default.dso"));
    QFile::remove(setup);
    QCOMPARE(::mkfifo(QFile::encodeName(setup).constData(), 0600), 0);
    const Run run = runProgram(folder.file(QStringLiteral("window.png")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains("The settings could not be saved to " + QFile::encodeName(setup) +
                                 ": Cannot write " + QFile::encodeName(setup) + ": it is not a regular file"),
             run.errors.constData());
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(setup).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY(readFile(folder.file(QStringLiteral("dso.err")))
                .contains("LoadSetup : Cannot read " + QFile::encodeName(setup)));
}

// A setup that cannot be saved at exit is never lost without a word: the
// program folder does not exist, so nothing can be read or saved there.
void TestStartup::unsavableSetupIsToldOnStandardError_data() {
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("end of --screenshot") << false;
    QTest::newRow("SIGTERM") << true;
}

void TestStartup::unsavableSetupIsToldOnStandardError() {
    QFETCH(bool, bySignal);
    vq::test::ProgramFolder folder;
    const QString gone = folder.file(QStringLiteral("gone"));
    // The child process inherits the environment as it is at start(), so the variable has to be
    // set before. The folder named here is never created.
    qputenv("VQ410_HOME", QFile::encodeName(gone));
    QProcess p;
    p.start(program(),
            bySignal ? QStringList{} : QStringList{QStringLiteral("--screenshot"), folder.file("w.png")});
    QVERIFY(p.waitForStarted(10000));
    QByteArray errors;
    // Without arguments the program keeps running, so the test has to end it. It waits for the log
    // entry first: a SIGTERM that arrives before the program handles it would kill the process,
    // and QProcess would report CrashExit.
    if (bySignal) {
        // The log cannot reach its file either: its entries come on standard error.
        QTRY_VERIFY_WITH_TIMEOUT((errors += p.readAllStandardError()).contains("LoadSetup"), 10000);
        ::kill(pid_t(p.processId()), SIGTERM);
    }
    QVERIFY(p.waitForFinished(20000));
    // Reading drains the channel, so the rest is added to what the loop above has already taken;
    // replacing it would lose the earlier part.
    errors += p.readAllStandardError();
    qputenv("VQ410_HOME", QFile::encodeName(folder.path()));
    // Holds for SIGTERM too: the program has to leave through its own exit and report the failed
    // save with a nonzero code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY(p.exitCode() != 0);
    QVERIFY2(errors.contains("The settings could not be saved to " + QFile::encodeName(gone)),
             errors.constData());
    QVERIFY(!QFile::exists(gone));
}

// --first-paint says "painted" once the window is painted, ends the run and
// saves nothing: a program folder where nothing can be saved goes unnoticed.
void TestStartup::firstPaintExitsWithoutSaving() {
    vq::test::ProgramFolder folder;
    const QString gone = folder.file(QStringLiteral("gone"));
    qputenv("VQ410_HOME", QFile::encodeName(gone));
    QProcess p;
    p.start(program(), {QStringLiteral("--first-paint")});
    const bool finished = p.waitForFinished(20000);
    // The result of the wait is stored and the variable put back before anything is checked,
    // because a failing QVERIFY returns at once and would leave the missing folder set for
    // whatever runs next.
    qputenv("VQ410_HOME", QFile::encodeName(folder.path()));
    QVERIFY(finished);
    const QByteArray errors = p.readAllStandardError();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray("painted\n"));
    // Other messages on standard error are allowed, since the missing folder may well cause some;
    // the one about saving must not be among them.
    QVERIFY2(!errors.contains("could not be saved"), errors.constData());
    QVERIFY(!QFile::exists(gone));
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included here
// for the meta-object to be compiled.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
