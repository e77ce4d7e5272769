/*
 * Checks how an error log keeps its text, copies each new entry to a mirror file, and loads or
 * saves that text. LogError reaches whichever log ErrorLog::install last set, while append, load
 * and save are called on a log directly. The usual check compares the bytes on disk with the log's
 * text as UTF-8. The installed log is global state that outlives a test, so tests that install one
 * also uninstall it.
 */
#include "link/error_log.h"
#include "platform/failure.h"

#include <QtTest>

using namespace vq;

class ErrorLogTest : public QObject {
    Q_OBJECT
private:
    // One directory serves every test of the object, so each test uses its own file names; a
    // reused name would bring in another test's bytes.
    QTemporaryDir dir_;
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Gives an empty array both for an empty file and for one that cannot be opened, so a test
    // that expects no bytes must check separately that the file exists.
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void entriesGoToTheLogAndItsMirrorInOrder() {
        ErrorLog log;
        ErrorLog::install(&log);
        log.setMirrorPath(file("dso.err"));
        QSignalSpy logged(&log, &ErrorLog::logged);

        LogError(QStringLiteral("SendDSOCmd : Cannot open /dev/ttyS1: No such file"),
                 QStringLiteral("RS232"));
        LogError(QStringLiteral("InitDSO : bad cell"));

        // Each entry ends in CR LF, so two entries split into three pieces, the last one empty.
        const QStringList entries = log.text().split(QStringLiteral("\r\n"));
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries[2].isEmpty());
        // Two blanks part the stamp from the source. The \S makes the capture end on the stamp's
        // last character, so no blank reaches the date parser.
        const QRegularExpression first(
            QStringLiteral("^(.+\\S)  RS232 - SendDSOCmd : Cannot open /dev/ttyS1: No such file$"));
        const QRegularExpression second(QStringLiteral("^(.+\\S)  VQ410 - InitDSO : bad cell$"));
        const auto m1 = first.match(entries[0]);
        QVERIFY2(m1.hasMatch(), qPrintable(entries[0]));
        QVERIFY2(second.match(entries[1]).hasMatch(), qPrintable(entries[1]));
        // The stamp is the local date-time in the system's short format.
        const QDateTime stamp = QLocale::system().toDateTime(m1.captured(1), QLocale::ShortFormat);
        QVERIFY2(stamp.isValid(), qPrintable(m1.captured(1)));
        // The short format may leave out the seconds, which puts the parsed stamp up to a minute
        // behind the clock; 120 seconds leaves room for that.
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120);

        // Every entry reached the file as it was logged, byte for byte.
        QCOMPARE(readBytes(file("dso.err")), log.text().toUtf8());
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged[1][0].toString(), entries[1] + QStringLiteral("\r\n"));
        // A failed check returns before this line; the log's destructor then does the
        // uninstalling.
        ErrorLog::install(nullptr);
    }

    void mirrorAppendsToWhatTheFileHeld() {
        const QString path = file("kept.err");
        {
            // The inner block closes the file, so its bytes are on disk before the log loads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier entry\r\n");
        }
        ErrorLog log;
        log.load(path);
        log.setMirrorPath(path);
        QCOMPARE(log.text(), QStringLiteral("earlier entry\r\n"));
        log.append(QStringLiteral("StopAcq : gone"), QStringLiteral("RS232"));
        QCOMPARE(readBytes(path), log.text().toUtf8());
        QVERIFY(readBytes(path).startsWith("earlier entry\r\n"));
    }

    // A file longer than the log reads back keeps its last whole entries, as
    // a rotating log does: the whole file moves aside, and the file holds
    // what the log kept. Control characters a file holds are shown escaped.
    void longFileKeepsItsLastEntries() {
        const QString path = file("long.err");
        QByteArray whole;
        // Stops at the first size above the limit, so the load has to drop entries from the front.
        for (int i = 0; whole.size() <= ErrorLog::kMaxLoadedBytes; ++i)
            whole += QStringLiteral("2 Jan 2027 10:00  VQ410 - AcqDSO : entry %1\r\n").arg(i).toUtf8();
        whole += "last \x1b]0;t\x07\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(whole) == whole.size());
        }
        ErrorLog log;
        const QString note = log.load(path);
        QVERIFY2(note.contains(QStringLiteral("keeps its last entries")) && note.contains(path + ".old"),
                 qPrintable(note));
        QVERIFY(log.text().size() <= ErrorLog::kMaxLoadedBytes);
        QVERIFY(log.text().startsWith(QStringLiteral("2 Jan 2027 10:00  VQ410 - AcqDSO : entry ")));
        QVERIFY(log.text().endsWith(QStringLiteral("last \\x1b]0;t\\x07\r\n")));
        QCOMPARE(readBytes(path + ".old"), whole);
        QCOMPARE(readBytes(path), log.text().toUtf8());
        QCOMPARE(log.load(path), QString());
    }

    void missingFileGivesAnEmptyLog() {
        ErrorLog log;
        // Old text first, so that an empty text afterwards shows that load cleared it.
        log.setText(QStringLiteral("old"));
        log.load(file("absent.err"));
        QCOMPARE(log.text(), QString());
    }

    void saveReplacesTheFileWithTheText() {
        const QString path = file("saved.err");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // These 34 bytes are longer than the 10 saved below, so a save that did not truncate
            // would leave a tail.
            f.write("stale text the log does not hold\r\n");
        }
        ErrorLog log;
        log.setText(QStringLiteral("one\r\ntwo\r\n"));
        log.save(path);
        QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\n"));
        log.clear();
        log.save(path);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(readBytes(path), QByteArray());
    }

    // What stands where the log belongs but cannot be read starts an empty
    // log, says why, and is never replaced: its entries would be lost.
    void unreadableFileIsToldAndNeverReplaced() {
        const QString path = file("folder.err");
        // A directory cannot be read as a file even by root, whom permission bits would not stop.
        QVERIFY(QDir().mkpath(path));
        ErrorLog log;
        log.setText(QStringLiteral("old"));
        const QString why = log.load(path);
        QVERIFY2(why.contains(QStringLiteral("not a regular file")), qPrintable(why));
        QCOMPARE(log.text(), QString());
        log.append(QStringLiteral("entry"), QStringLiteral("VQ410"));
        QVERIFY_THROWS_EXCEPTION(Failure, log.save(path));
        QVERIFY(QFileInfo(path).isDir());
        // Another file is saved as usual; a readable or a missing file gives no reason.
        log.save(file("other.err"));
        QVERIFY(readBytes(file("other.err")).endsWith("VQ410 - entry\r\n"));
        QCOMPARE(log.load(file("other.err")), QString());
        QCOMPARE(log.load(file("absent.err")), QString());
    }

    void unwritableMirrorDoesNotStopLogging() {
        ErrorLog log;
        ErrorLog::install(&log);
        log.setMirrorPath(file("no/such/folder/dso.err"));
        LogError(QStringLiteral("AcqDSO : x"));
        QVERIFY(log.text().endsWith(QStringLiteral("  VQ410 - AcqDSO : x\r\n")));
        ErrorLog::install(nullptr);
    }

    void clearEmptiesTheTextButNotTheMirror() {
        ErrorLog log;
        log.setMirrorPath(file("clear.err"));
        log.append(QStringLiteral("one"), QStringLiteral("VQ410"));
        log.clear();
        QCOMPARE(log.text(), QString());
        QVERIFY(readBytes(file("clear.err")).endsWith("VQ410 - one\r\n"));
    }

    // Control characters from outside are escaped: an entry stays one line
    // and `cat dso.err` runs no terminal escapes.
    void controlCharactersAreEscaped() {
        ErrorLog log;
        ErrorLog::install(&log);
        log.setMirrorPath(file("escaped.err"));
        // Covers ESC, CR, LF, tab, DEL and the C1 control U+0085, with a line feed in the source
        // as well, since both parts go into the entry.
        LogError(QStringLiteral("RS232 : Cannot open \x1b[2J/dev/tty\r\nS1\t\x7f\u0085"),
                 QStringLiteral("RS\n232"));
        const QByteArray written = readBytes(file("escaped.err"));
        QCOMPARE(written.count("\r\n"), 1);
        QVERIFY(written.endsWith("RS\\n232 - RS232 : Cannot open \\x1b[2J/dev/tty\\r\\nS1\\t\\x7f\\x85\r\n"));
        // The last two bytes are the entry's own CR LF. The cast matters where char is signed: a
        // byte above 0x7F would be negative and fail the lower bound.
        for (const char byte : written.chopped(2)) QVERIFY(uchar(byte) >= 0x20 && uchar(byte) != 0x7F);
        QCOMPARE(log.text().toUtf8(), written);
        ErrorLog::install(nullptr);
    }

    void loggingWithoutAnInstalledLogIsHarmless() {
        ErrorLog::install(nullptr);
        LogError(QStringLiteral("nobody listens"));
        ErrorLog log;
        ErrorLog::install(&log);
        {
            ErrorLog other;
            // Replaces the first log; destroying this one leaves none installed and does not bring
            // the first back, so the last message reaches neither.
            ErrorLog::install(&other);
        }  // a destroyed log uninstalls itself
        QCOMPARE(ErrorLog::installed(), nullptr);
        LogError(QStringLiteral("still harmless"));
        QCOMPARE(log.text(), QString());
    }
};

QTEST_GUILESS_MAIN(ErrorLogTest)
#include "test_error_log.moc"
