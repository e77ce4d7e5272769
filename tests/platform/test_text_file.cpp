// Whole-file reading and writing: encodings, what is not a regular file,
// appends that cannot be written, and the temporaries of interrupted saves.
#include "platform/failure.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using namespace vq;

namespace {

// Returns empty bytes for a file that cannot be opened as well as for an empty one, so only a
// comparison with non-empty bytes also proves that the file is there.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Tests that touch the disk each work in a QTemporaryDir of their own, which goes with its
// contents when the function ends, so they share no files and need no order among them.
class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void decodesEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        const int utf8 = int(textfile::Encoding::Utf8);
        const int latin1 = int(textfile::Encoding::Latin1);
        QTest::newRow("ASCII") << QByteArray("R\r\n") << QStringLiteral("R\r\n") << utf8;
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9") << QStringLiteral("caf\u00e9") << utf8;
        // E9 would open a three-byte UTF-8 sequence, but the input ends there, so decoding falls
        // back to Latin-1, where the same byte is U+00E9.
        QTest::newRow("not UTF-8 is Latin-1")
            << QByteArray("caf\xE9") << QStringLiteral("caf\u00e9") << latin1;
        QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBFR") << QStringLiteral("R") << utf8;
        // The length of 6 must be given: without it the QByteArray would end at the first zero
        // byte. The expected encoding for UTF-16 input is Utf8, not a value of its own.
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFER\0\xE9\0", 6) << QStringLiteral("R\u00e9") << utf8;
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0R\0\xE9", 6) << QStringLiteral("R\u00e9") << utf8;
    }
    void decodesEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        const textfile::Content content = textfile::decode(bytes);
        QCOMPARE(content.text, text);
        QCOMPARE(int(content.encoding), encoding);
    }

    void onlyRegularFilesAreOpened() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // Nothing holds the other end of this FIFO, so a plain blocking open would wait for good;
        // a missing type check shows up as a hang, not as a wrong result.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& path : {fifo, dir.path(), dir.filePath(QStringLiteral("absent"))}) {
            try {
                textfile::read(path, 1024);
                QFAIL(qPrintable(path + QStringLiteral(" was read")));
            } catch (const Failure& f) {
                QVERIFY2(f.description().contains(path), qPrintable(f.description()));
            }
        }
        QVERIFY_THROWS_EXCEPTION(Failure, textfile::append(fifo, QStringLiteral("x")));
    }

    // An append that cannot be written leaves no empty file that would hide
    // the loss; an existing file keeps what it had.
    void failedAppendLeavesNoEmptyFile() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.err"));
        const QString kept = dir.filePath(QStringLiteral("kept.err"));
        textfile::append(kept, QStringLiteral("first\r\n"));
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit drops to 4 bytes. The hard limit keeps its value, since an
        // unprivileged process that lowers it cannot raise it again to restore the old state.
        const rlimit tiny{4, limit.rlim_max};
        // The default action of SIGXFSZ ends the process; with the signal ignored, a write past
        // the limit fails with an error that append can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        // The outcomes are kept in flags because a failed QVERIFY returns at once, which would
        // skip the restoring below and leave the 4-byte limit on for the rest of the run.
        bool freshFailed = false;
        bool keptFailed = false;
        try {
            textfile::append(fresh, QStringLiteral("an entry longer than four bytes\r\n"));
        } catch (const Failure&) {
            freshFailed = true;
        }
        try {
            textfile::append(kept, QStringLiteral("second\r\n"));
        } catch (const Failure&) {
            keptFailed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        QVERIFY(freshFailed);
        QVERIFY(keptFailed);
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(bytesOf(kept), QByteArray("first\r\n"));
    }

    void latin1StaysLatin1WhileItFits() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.dso"));
        textfile::write(path, QStringLiteral("caf\u00e9"), Links::Replace, textfile::Encoding::Latin1);
        QCOMPARE(bytesOf(path), QByteArray("caf\xE9"));
        // U+0424 has no Latin-1 code, so the text is written as UTF-8, D0 A4, although Latin1 was
        // asked for.
        textfile::write(path, QStringLiteral("\u0424"), Links::Replace, textfile::Encoding::Latin1);
        QCOMPARE(bytesOf(path), QByteArray("\xD0\xA4"));
        textfile::write(path, QStringLiteral("caf\u00e9"), Links::Replace);
        QCOMPARE(bytesOf(path), QByteArray("caf\xC3\xA9"));
    }

    // Only the atomic writer's own temporaries of the named files go.
    void staleTemporariesAreRemoved() {
        QTemporaryDir dir;
        const QStringList stale{"default.dso.Ab12Cd", "dso.err.000000"};
        // Each name misses the pattern by one trait: no suffix, a suffix of 3, 5 or 7 characters
        // instead of 6, a file not in the list passed, or a hyphen among the six.
        const QStringList others{"default.dso",         "default.dso.bad",  "default.dso.Ab12C",
                                 "default.dso.Ab12Cde", "other.dso.Ab12Cd", "default.dso.Ab-2Cd"};
        for (const QString& name : stale + others) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList removed = textfile::removeEarlierTemporaries(
            dir.path(), {QStringLiteral("default.dso"), QStringLiteral("dso.err")});
        removed.sort();
        QCOMPARE(removed, (QStringList{dir.filePath(stale[0]), dir.filePath(stale[1])}));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        QStringList expected = others;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "test_text_file.moc"
