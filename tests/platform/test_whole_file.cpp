// Whole-file reading and writing: encodings, what is not a regular file,
// appends that cannot be written, and the temporaries of interrupted saves.
#include "platform/atomic_file.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using namespace vq;

namespace {

// Both sides of the append test use this count: main writes that many entries in each started
// process, and the parent expects twice as many lines.
constexpr int kAppendedEntries = 400;

// An entry of one program's, long enough that two written at once would tear.
QByteArray entryOf(const QByteArray& program) {
    // For "A" this is 3001 times A and a CR LF, 3003 bytes in all, so a line can be checked from
    // its first byte alone. The test for an empty name keeps program[0] from reading past the end.
    return program + QByteArray(3000, program.isEmpty() ? '?' : program[0]) + "\r\n";
}

// Reads with plain QFile rather than wholefile, so what the tests compare does not depend on the
// code they check. A file that cannot be opened gives empty bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The same executable plays two parts: normally main runs these tests, but with VQ_APPEND_TO set
// it only appends entries and exits. Tests that need files make their own temporary folder.
class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void decodesEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        // The encodings travel through the test table as int, so the column needs no metatype for
        // the enum; decodesEncodings casts its result the same way.
        const int utf8 = int(wholefile::Encoding::Utf8);
        const int latin1 = int(wholefile::Encoding::Latin1);
        QTest::newRow("ASCII") << QByteArray("R\r\n") << QStringLiteral("R\r\n") << utf8;
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9") << QStringLiteral("caf\u00e9") << utf8;
        QTest::newRow("not UTF-8 is Latin-1")
            << QByteArray("caf\xE9") << QStringLiteral("caf\u00e9") << latin1;
        // A hex escape takes in every hex digit that follows. It ends before R here, but a letter
        // from A to F in that place would become part of the escape.
        QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBFR") << QStringLiteral("R") << utf8;
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFER\0\xE9\0", 6) << QStringLiteral("R\u00e9") << utf8;
        // The same two characters as the row above with the bytes of each pair swapped; only the
        // mark at the start, FE FF instead of FF FE, tells the two orders apart.
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0R\0\xE9", 6) << QStringLiteral("R\u00e9") << utf8;
    }
    void decodesEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        const wholefile::Content content = wholefile::decode(bytes);
        QCOMPARE(content.text, text);
        QCOMPARE(int(content.encoding), encoding);
    }

    void onlyRegularFilesAreOpened() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& path : {fifo, dir.path(), dir.filePath(QStringLiteral("absent"))}) {
            try {
                wholefile::read(path, 1024);
                // QFAIL does not throw a Failure, so the handler below cannot take a read that
                // wrongly succeeded for the expected error.
                QFAIL(qPrintable(path + QStringLiteral(" was read")));
            } catch (const Failure& f) {
                QVERIFY2(f.description().contains(path), qPrintable(f.description()));
            }
        }
        QVERIFY_THROWS_EXCEPTION(Failure, wholefile::append(fifo, QStringLiteral("x")));
    }

    // An append that cannot be written leaves no empty file that would hide
    // the loss; an existing file keeps what it had.
    void failedAppendLeavesNoEmptyFile() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.err"));
        const QString kept = dir.filePath(QStringLiteral("kept.err"));
        // Written before the limit is lowered. Its 7 bytes already lie past the limit of 4, so the
        // later append cannot add a single byte, while the fresh file has room for 4 before its
        // write fails.
        wholefile::append(kept, QStringLiteral("first\r\n"));
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit tiny{4, limit.rlim_max};
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        bool freshFailed = false;
        bool keptFailed = false;
        try {
            wholefile::append(fresh, QStringLiteral("an entry longer than four bytes\r\n"));
        } catch (const Failure&) {
            freshFailed = true;
        }
        try {
            wholefile::append(kept, QStringLiteral("second\r\n"));
        } catch (const Failure&) {
            keptFailed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The signal's handling is restored after the limit, so no write can meet the low limit
        // while SIGXFSZ would end the process. Both come before the checks, which may return
        // early.
        std::signal(SIGXFSZ, previous);
        QVERIFY(freshFailed);
        QVERIFY(keptFailed);
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(bytesOf(kept), QByteArray("first\r\n"));
    }

    void latin1StaysLatin1WhileItFits() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.dso"));
        // The encoding argument is a preference: U+00E9 fits Latin-1 and becomes the one byte E9,
        // U+0424 does not and becomes UTF-8. Without the argument, U+00E9 is written as UTF-8 too.
        wholefile::write(path, QStringLiteral("caf\u00e9"), Links::Replace, wholefile::Encoding::Latin1);
        QCOMPARE(bytesOf(path), QByteArray("caf\xE9"));
        wholefile::write(path, QStringLiteral("\u0424"), Links::Replace, wholefile::Encoding::Latin1);
        QCOMPARE(bytesOf(path), QByteArray("\xD0\xA4"));
        wholefile::write(path, QStringLiteral("caf\u00e9"), Links::Replace);
        QCOMPARE(bytesOf(path), QByteArray("caf\xC3\xA9"));
    }

    // A read stops at its limit, whatever size the file reports: a /proc file
    // reports 0 and never ends. A file of the limit exactly is read whole.
    void readsStopAtTheirLimit() {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("endless"));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), link));
        const QString exact = dir.filePath(QStringLiteral("exact"));
        QFile f(exact);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        // Closing flushes QFile's buffer; until then the 4096 bytes might not be on disk for
        // readBytes to find.
        f.close();
        QCOMPARE(wholefile::readBytes(exact, 4096).size(), 4096);
        // The qint64 casts give both pairs one type, which the braced list needs. The limit for
        // the second is 4095, one byte less than the file holds, so it tests the exact edge.
        for (const auto& [path, limit] : {std::pair{link, qint64(1) << 20}, std::pair{exact, qint64(4095)}}) {
            try {
                wholefile::readBytes(path, limit);
                QFAIL(qPrintable(path + QStringLiteral(" was read")));
            } catch (const Failure& failure) {
                // The number tells a read stopped by its limit from other failures, such as a file
                // that could not be opened, which would also arrive as a Failure.
                QCOMPARE(failure.number(), Failure::kTooLarge);
                QVERIFY2(failure.description().contains(wholefile::sizeText(limit)),
                         qPrintable(failure.description()));
            }
        }
    }

    // A log's last part: what fits, or the whole when it is short; a file
    // that goes on past its size is refused.
    void tailKeepsTheLastPart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("0123456789") == 10);
        f.close();
        // With 10 bytes and a limit of 4 the first 6 are skipped and "6789" remains; with a limit
        // of 64 nothing is skipped.
        wholefile::Tail tail = wholefile::readTail(path, 4);
        QCOMPARE(tail.bytes, QByteArray("6789"));
        QCOMPARE(tail.skipped, 6);
        tail = wholefile::readTail(path, 64);
        QCOMPARE(tail.bytes, QByteArray("0123456789"));
        QCOMPARE(tail.skipped, 0);
        const QString link = dir.filePath(QStringLiteral("endless"));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), link));
        QVERIFY_THROWS_EXCEPTION(Failure, wholefile::readTail(link, 4096));
    }

    // What the program names itself replaces a link in its place and never
    // writes through it; what the user chose is written where the link leads.
    // What is not a regular file is left as it is.
    void savesAndLinks() {
        QTemporaryDir dir;
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        const QString own = dir.filePath(QStringLiteral("own.csv"));
        const QString chosen = dir.filePath(QStringLiteral("chosen.csv"));
        wholefile::writeBytes(outside, "outside", Links::Replace);
        // Both links lead to the same file, so its content shows which save went through: it must
        // still read "outside" after the first and "chosen" after the second.
        QVERIFY(QFile::link(outside, own));
        QVERIFY(QFile::link(outside, chosen));
        wholefile::writeBytes(own, "own", Links::Replace);
        // Reading own back would give "own" even if the save had gone through the link, so the
        // link's absence and the untouched target are checked as well.
        QVERIFY(!QFileInfo(own).isSymLink());
        QCOMPARE(bytesOf(own), QByteArray("own"));
        QCOMPARE(bytesOf(outside), QByteArray("outside"));
        wholefile::writeBytes(chosen, "chosen", Links::Follow);
        QVERIFY(QFileInfo(chosen).isSymLink());
        QCOMPARE(bytesOf(outside), QByteArray("chosen"));

        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const Links links : {Links::Replace, Links::Follow})
            for (const QString& path : {fifo, dir.path()}) {
                try {
                    wholefile::writeBytes(path, "x", links);
                    QFAIL(qPrintable(path + QStringLiteral(" was written")));
                } catch (const Failure& failure) {
                    QVERIFY2(failure.description().contains(QStringLiteral("not a regular file")),
                             qPrintable(failure.description()));
                }
            }
        struct stat st {};
        // A save that renames a new file into place would turn the FIFO into a regular file, so
        // its type shows that the entry was left alone. Asking by lstat does not open it and so
        // cannot block.
        QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        // No temporary is left by any of them.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".vq410-save-*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The writer's temporaries, of whatever file, go at the next start; one a
    // running save holds stays, and so does every other name.
    void interruptedSavesLeaveTemporariesTheNextStartRemoves() {
        QTemporaryDir dir;
        const QStringList stale{".vq410-save-Ab12Cd", ".vq410-save-000000"};
        // The first two have a valid six-character ending but not the writer's prefix; the last
        // two have the prefix but one character too few or a hyphen.
        const QStringList others{"run1.png.Ab12Cd", "old.dso.Ab12Cd", ".vq410-save-Ab12C",
                                 ".vq410-save-Ab-2Cd"};
        for (const QString& name : stale + others) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        {
            // The object holds its temporary from construction until the scope ends, so the
            // cleanup below runs while a save is under way.
            AtomicFile running(dir.filePath(QStringLiteral("running.png")), Links::Follow);
            QStringList removed = removeStaleTemporaries(dir.path());
            removed.sort();
            QStringList expected{dir.filePath(stale[0]), dir.filePath(stale[1])};
            expected.sort();
            QCOMPARE(removed, expected);
            // The Hidden filter is needed because the temporaries' names start with a dot. Four
            // other names and the running save's temporary make the expected count of 5.
            QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(left.size(), others.size() + 1);
            // The target's own name must not appear before a commit, so a half-written picture is
            // never seen under it.
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("running.png"))));
        }
        // Abandoned without commit: its temporary is gone as well.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected = others;
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A save in another folder notes it first, so the next start looks there too.
    void theLastSavesFolderIsNoted() {
        QTemporaryDir dir;
        // The folders state and vq410 are not made here, so the record can only be read back if
        // noting creates them.
        const QString record = dir.filePath(QStringLiteral("state/vq410/save-folder"));
        const QString elsewhere = dir.filePath(QStringLiteral("documents"));
        QVERIFY(QDir().mkpath(elsewhere));
        noteSaveFoldersIn(record);
        QCOMPARE(notedSaveFolder(record), QString());
        {
            // Never committed, like a save cut short. The folder is already noted while the object
            // is alive, so noting does not wait for the commit.
            AtomicFile killedMidway(elsewhere + QStringLiteral("/run1.png"), Links::Follow);
            QCOMPARE(notedSaveFolder(record), elsewhere);
        }
        // The record's path is a setting that outlasts this function, so it is reset before the
        // temporary folder goes and later tests do not note their saves there.
        noteSaveFoldersIn(QString());
    }

    // Two programs appending to one log: every entry arrives whole, none runs into another.
    void twoProgramsAppendWholeEntries() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dso.err"));
        QList<QProcess*> programs;
        for (const char* name : {"A", "B"}) {
            // The test object is the parent, so the processes are still deleted if a failed check
            // returns before qDeleteAll.
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VQ_APPEND_TO"), path);
            env.insert(QStringLiteral("VQ_APPEND_AS"), QString::fromLatin1(name));
            p->setProcessEnvironment(env);
            // The child gets no arguments; the environment alone tells main what to do. Both are
            // started before either is waited for, so that their appends can overlap.
            p->start(QCoreApplication::applicationFilePath(), {});
            programs << p;
        }
        for (QProcess* p : programs) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
        }
        // Each entry ends in a line feed, so 800 entries split into 801 pieces, the last one
        // empty; the loop below stops before it.
        const QList<QByteArray> lines = bytesOf(path).split('\n');
        QCOMPARE(lines.size(), 2 * kAppendedEntries + 1);
        // The split removed only the line feed, so the expected entry loses its last byte and
        // keeps the CR. The line's first byte names the program, and a line mixed from both would
        // not match.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i] == entryOf(lines[i].left(1)).chopped(1), qPrintable(QString::number(i)));
        qDeleteAll(programs);
    }

    // Only the atomic writer's own temporaries of the named files go.
    void staleTemporariesAreRemoved() {
        QTemporaryDir dir;
        const QStringList stale{"default.dso.Ab12Cd", "dso.err.000000"};
        const QStringList others{"default.dso",         "default.dso.bad",  "default.dso.Ab12C",
                                 "default.dso.Ab12Cde", "other.dso.Ab12Cd", "default.dso.Ab-2Cd"};
        for (const QString& name : stale + others) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList removed = wholefile::removeEarlierTemporaries(
            dir.path(), {QStringLiteral("default.dso"), QStringLiteral("dso.err")});
        // Neither the order of removal nor that of a listing is relied on, so both sides are
        // sorted; the stale names are already written in sorted order.
        removed.sort();
        QCOMPARE(removed, (QStringList{dir.filePath(stale[0]), dir.filePath(stale[1])}));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        QStringList expected = others;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }
};

// Started again by twoProgramsAppendWholeEntries as one of the two programs.
int main(int argc, char** argv) {
    // This must come before the tests are run: a child that went on to them would start two more
    // programs of its own.
    const QString appendTo = qEnvironmentVariable("VQ_APPEND_TO");
    if (!appendTo.isEmpty()) {
        const QByteArray entry = entryOf(qgetenv("VQ_APPEND_AS"));
        for (int i = 0; i < kAppendedEntries; ++i) wholefile::append(appendTo, QString::fromLatin1(entry));
        return 0;
    }
    // The application object has to exist before the tests, since applicationFilePath, which the
    // append test uses to start this program again, needs it.
    QCoreApplication app(argc, argv);
    TestWholeFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_whole_file.moc"
