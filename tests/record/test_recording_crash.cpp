// Nothing recorded is lost: a recorder killed with SIGKILL, one that meets
// the end of its space, one whose file or folder goes away, and a second
// recorder in another process. The recorder runs in a child process (this
// program started with --record-child), which says each block it committed
// on its standard output.

#include "record/recorder.h"
#include "record/recording.h"
#include "record/sqlite_db.h"
#include "recording_fixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

using namespace vq;
using vq::test::simulatedInfo;
using vq::test::simulatedRecordedBlock;

namespace {

void say(const QString& line) {
    const QByteArray bytes = (line + '\n').toUtf8();
    if (::write(STDOUT_FILENO, bytes.constData(), std::size_t(bytes.size())) != bytes.size()) std::_Exit(4);
}

// The child: records `count` simulated blocks into `path`, its files held
// to `sizeLimit` bytes when that is not 0.
int recordChild(const QString& path, qint64 count, qint64 sizeLimit) {
    if (sizeLimit > 0) {
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    }
    std::optional<Recorder> recorder;
    try {
        recorder.emplace(path, simulatedInfo());
    } catch (const Failure& f) {
        say("refused " + f.description());
        return 2;
    }
    say(QStringLiteral("started"));
    for (qint64 n = 0; n < count; ++n) {
        if (const std::optional<Failure> f = recorder->append(simulatedRecordedBlock(n)))
            say("failed " + f->description());
        else if (recorder->recording())
            say(QStringLiteral("committed %1").arg(n));
    }
    if (const std::optional<Failure> f = recorder->finish(0)) say("failed " + f->description());
    say(QStringLiteral("finished"));
    return 0;
}

class RecordingChild {
public:
    RecordingChild(const QString& path, qint64 count, qint64 sizeLimit = 0) {
        process_.start(QCoreApplication::applicationFilePath(),
                       {"--record-child", path, QString::number(count), QString::number(sizeLimit)});
    }
    ~RecordingChild() {
        if (process_.state() != QProcess::NotRunning) kill();
    }

    // Waits (reading its lines) until the child has said `count` lines that begin with `word`.
    bool waitFor(const QString& word, int count) {
        QElapsedTimer t;
        t.start();
        while (said(word) < count) {
            if (t.elapsed() > 60000 || !readMore()) return false;
        }
        return true;
    }
    bool waitForExit() {
        while (readMore()) {
        }
        return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
    }
    void kill() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(30000);
        readMore();
    }

    qint64 processId() const { return process_.processId(); }
    qsizetype said(const QString& word) const {
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const QString& l) { return l.startsWith(word + ' ') || l == word; });
    }
    QStringList linesStarting(const QString& word) const {
        return lines_.filter(QRegularExpression('^' + word + ' '));
    }
    const QStringList& lines() const { return lines_; }

private:
    // Takes what the child wrote; false once it has ended and nothing is left.
    bool readMore() {
        if (process_.bytesAvailable() == 0 && !process_.waitForReadyRead(30000) &&
            process_.bytesAvailable() == 0)
            return false;
        pending_ += process_.readAllStandardOutput();
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1))
            lines_ << QString::fromUtf8(pending_.left(end));
        return true;
    }

    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};

QString integrityOf(const QString& path) {
    SqliteConnection db(path, SqliteConnection::Mode::ReadOnly);
    SqliteStatement check(db, "PRAGMA integrity_check");
    QStringList result;
    while (check.step("checking")) result << check.text(0);
    return result.join('\n');
}

// Every block in the file is the one recorded under its index.
void checkBlocks(const QString& path, qint64 expected) {
    Recording recording(path);
    QCOMPARE(recording.blockCount(), expected);
    for (qint64 n = 0; n < expected; ++n) QCOMPARE(recording.blockAt(n), simulatedRecordedBlock(n));
}

}  // namespace

class TestRecordingCrash : public QObject {
    Q_OBJECT
private slots:
    void killedMidRecordingKeepsEveryCommittedBlock();
    void aSecondRecorderInAnotherProcessIsRefused();
    void theEndOfTheSpaceStopsWithOneError();
    void aFileOrFolderGoneStopsWithOneError();
};

void TestRecordingCrash::killedMidRecordingKeepsEveryCommittedBlock() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    RecordingChild child(path, 1000000);
    QVERIFY2(child.waitFor("committed", 40), qPrintable(child.lines().join('\n')));
    child.kill();
    const qint64 committed = child.said("committed");
    QVERIFY(child.linesStarting("failed").isEmpty());

    QCOMPARE(integrityOf(path), QStringLiteral("ok"));
    Recording recording(path);
    // Every block it said was committed, and perhaps the one it was about to say.
    const qint64 count = recording.blockCount();
    QVERIFY2(count == committed || count == committed + 1,
             qPrintable(QStringLiteral("%1 in the file, %2 said").arg(count).arg(committed)));
    checkBlocks(path, count);
    QVERIFY(!recording.info().endTimeMs);

    // Cut off, it is no longer being recorded: a new recording may replace it.
    Recorder again(path, simulatedInfo());
    QVERIFY(!again.append(simulatedRecordedBlock(0)));
    QCOMPARE(recording.blockCount(), 1);
}

void TestRecordingCrash::aSecondRecorderInAnotherProcessIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    RecordingChild child(path, 1000000);
    QVERIFY(child.waitFor("committed", 2));
    // However often another recorder tries, between the child's blocks or
    // during one, it never gets in, and it is told who records.
    const QString refused = QStringLiteral("%1 is being recorded by another program (process %2)")
                                .arg(path)
                                .arg(child.processId());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        try {
            Recorder second(path, simulatedInfo());
            QFAIL("a second recorder was let in");
        } catch (const Failure& f) {
            QVERIFY2(f.description().startsWith(refused), qPrintable(f.description()));
        }
    }
    const qint64 before = child.said("committed");
    QVERIFY(child.waitFor("committed", int(before) + 20));
    QVERIFY(Recording(path).blockCount() >= 20);
    QVERIFY(child.linesStarting("failed").isEmpty());
}

void TestRecordingCrash::theEndOfTheSpaceStopsWithOneError() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vqrec");
    RecordingChild child(path, 200, 256 * 1024);
    QVERIFY(child.waitForExit());
    QVERIFY2(child.said("finished") == 1, qPrintable(child.lines().join('\n')));
    const QStringList failures = child.linesStarting("failed");
    const qint64 committed = child.said("committed");
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures[0].contains(
                 QStringLiteral("Recording to %1 stopped after %2 blocks: ").arg(path).arg(committed)),
             qPrintable(failures[0]));
    QVERIFY2(failures[0].contains("the file has reached the largest size allowed") ||
                 failures[0].contains("the disk is full"),
             qPrintable(failures[0]));
    QVERIFY(committed > 0 && committed < 200);

    QCOMPARE(integrityOf(path), QStringLiteral("ok"));
    checkBlocks(path, committed);
}

void TestRecordingCrash::aFileOrFolderGoneStopsWithOneError() {
    for (const bool folderGone : {true, false}) {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("run"));
        const QString path = dir.filePath("run/run.vqrec");
        const QString moved = dir.filePath("run/moved.vqrec");
        Recorder recorder(path, simulatedInfo());
        for (int n = 0; n < 3; ++n) QVERIFY(!recorder.append(simulatedRecordedBlock(n)));
        if (folderGone)
            QVERIFY(QDir(dir.filePath("run")).removeRecursively());
        else
            QVERIFY(QFile::rename(path, moved));

        const std::optional<Failure> stopped = recorder.append(simulatedRecordedBlock(3));
        QVERIFY(stopped);
        QCOMPARE(stopped->description(),
                 QStringLiteral("Recording to %1 stopped after 4 blocks: the file was moved or deleted while "
                                "it was being recorded")
                     .arg(path));
        QVERIFY(!recorder.recording());
        QVERIFY(!recorder.append(simulatedRecordedBlock(4)));
        QVERIFY(!recorder.finish(0));
        if (folderGone) continue;
        // Moved, it holds every block, its log folded in; the log left under
        // the old name is empty, so no file made there later can take it for its own.
        QCOMPARE(integrityOf(moved), QStringLiteral("ok"));
        checkBlocks(moved, 4);
        QCOMPARE(QFileInfo(path + "-wal").size(), 0);
    }
}

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--record-child") == 0)
        return recordChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(),
                           QByteArray(argv[4]).toLongLong());
    QCoreApplication app(argc, argv);
    TestRecordingCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recording_crash.moc"
