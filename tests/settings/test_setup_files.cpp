#include "test_log_capture.h"
#include "platform/failure.h"
#include "platform/text_file.h"
#include "settings/setup_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using vq::SettingsTable;

namespace {

SettingsTable filledWith(const QString& text) {
    SettingsTable table;
    for (int r = 0; r < SettingsTable::kRows; ++r)
        for (int c = 0; c < SettingsTable::kColumns; ++c) table.setCell(r, c, text);
    return table;
}

// A table whose every used cell holds a text of its own.
SettingsTable distinctTable() {
    SettingsTable table;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        table.setCell(0, c, QStringLiteral("Column%1").arg(c));
        table.setCell(1, c, QString::number(vq::kColumnCounts[c]));
        for (int r = 2; r <= vq::kColumnCounts[c] + 1; ++r) table.setCell(r, c, QStringLiteral("v%1.%2").arg(r).arg(c));
    }
    return table;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last line end
    return lines;
}

int countStartingWith(const QStringList& messages, const QString& prefix) {
    int n = 0;
    for (const QString& m : messages) n += m.startsWith(prefix) ? 1 : 0;
    return n;
}

}  // namespace

class TestSetupFiles : public QObject {
    Q_OBJECT
private slots:
    void loadCases_data();
    void loadCases();
    void missingFileLogsAndKeepsTable();
    void roundTripKeepsEveryUsedCell();
    void saveCounts_data();
    void saveCounts();
    void emptyPathSavesNothing();
    void failedWriteKeepsOldFile();
    void startupWithMissingFile();
    void startupRepairsDamagedColumns();
    void startupKeepsSoundFile();
    void shippedFileEqualsBuiltInDefaults();
    void cellOutsideTableThrows();

private:
    QTemporaryDir dir_;
};

void TestSetupFiles::loadCases_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("stored");  // "row:column=text"; every other cell keeps "old"
    QTest::addColumn<int>("logged");

    QTest::newRow("one line") << QByteArray("RName,2,a,b\r\n")
                              << QStringList{"0:0=Name", "1:0=2", "2:0=a", "3:0=b"} << 0;
    QTest::newRow("first character other than R is skipped")
        << QByteArray("XName,1,v\r\n") << QStringList{"0:0=Name", "1:0=1", "2:0=v"} << 0;
    QTest::newRow("without the R the name loses its first letter")
        << QByteArray("Name,1,v\r\n") << QStringList{"0:0=ame", "1:0=1", "2:0=v"} << 0;
    QTest::newRow("last line without CR LF is ignored")
        << QByteArray("RA,1,x\r\nB,1,y") << QStringList{"0:0=A", "1:0=1", "2:0=x"} << 0;
    QTest::newRow("line feeds only read nothing") << QByteArray("RA,1,x\nB,1,y\n") << QStringList{} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
    QTest::newRow("blanks trimmed per line, not per field")
        << QByteArray("R  A , 2 ,x  \r\n") << QStringList{"0:0=A ", "1:0= 2 ", "2:0=x"} << 0;
    QTest::newRow("empty line writes an empty name")
        << QByteArray("RA,1,x\r\n\r\nC,1,z\r\n")
        << QStringList{"0:0=A", "1:0=1", "2:0=x", "0:1=", "0:2=C", "1:2=1", "2:2=z"} << 0;
    QTest::newRow("line end at the very start")
        << QByteArray("\r\nA,1,x\r\n") << QStringList{"0:0=", "0:1=A", "1:1=1", "2:1=x"} << 0;
    QTest::newRow("more values than the count are all stored")
        << QByteArray("RA,1,x,y,z\r\n") << QStringList{"0:0=A", "1:0=1", "2:0=x", "3:0=y", "4:0=z"} << 0;
    QTest::newRow("fewer lines keep the other columns")
        << QByteArray("RA,1,x\r\nB,1,y\r\n") << QStringList{"0:0=A", "1:0=1", "2:0=x", "0:1=B", "1:1=1", "2:1=y"}
        << 0;

    QStringList tooWide{"0:0=A", "1:0=1", "2:0=x"};
    QByteArray wide("RA,1,x\r\nB,10");
    tooWide << "0:1=B" << "1:1=10";
    for (int r = 2; r <= 11; ++r) {
        wide += "," + QByteArray::number(r);
        if (r < SettingsTable::kRows) tooWide << QStringLiteral("%1:1=%1").arg(r);
    }
    wide += "\r\nC,1,never\r\n";
    QTest::newRow("more fields than rows stops the load") << wide << tooWide << 1;

    QByteArray tall("R");
    QStringList tallStored;
    for (int line = 0; line <= SettingsTable::kColumns; ++line) {
        tall += "L" + QByteArray::number(line) + ",1,x\r\n";
        if (line < SettingsTable::kColumns)
            tallStored << QStringLiteral("0:%1=L%1").arg(line) << QStringLiteral("1:%1=1").arg(line)
                       << QStringLiteral("2:%1=x").arg(line);
    }
    QTest::newRow("more lines than columns stops the load") << tall << tallStored << 1;
}

void TestSetupFiles::loadCases() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, stored);
    QFETCH(int, logged);
    const QString path = dir_.filePath(QStringLiteral("case.dso"));
    writeBytes(path, file);

    SettingsTable expected = filledWith(QStringLiteral("old"));
    for (const QString& entry : stored) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        expected.setCell(entry.left(colon).toInt(), entry.mid(colon + 1, equals - colon - 1).toInt(),
                         entry.mid(equals + 1));
    }
    vq::test::LogCapture log;
    SettingsTable table = filledWith(QStringLiteral("old"));
    vq::LoadSetup(table, path);

    for (int r = 0; r < SettingsTable::kRows; ++r)
        for (int c = 0; c < SettingsTable::kColumns; ++c)
            QVERIFY2(table.cell(r, c) == expected.cell(r, c),
                     qPrintable(QStringLiteral("cell (%1, %2) is \"%3\", expected \"%4\"")
                                    .arg(r).arg(c).arg(table.cell(r, c), expected.cell(r, c))));
    QCOMPARE(log.messages().size(), logged);
    QCOMPARE(countStartingWith(log.messages(), QStringLiteral("LoadSetup : ")), logged);
}

void TestSetupFiles::missingFileLogsAndKeepsTable() {
    vq::test::LogCapture log;
    SettingsTable table = distinctTable();
    vq::LoadSetup(table, dir_.filePath(QStringLiteral("absent.dso")));
    QCOMPARE(table, distinctTable());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("LoadSetup : ")));
    QVERIFY(log.messages().first().contains(QStringLiteral("absent.dso")));
}

void TestSetupFiles::roundTripKeepsEveryUsedCell() {
    const QString path = dir_.filePath(QStringLiteral("round.dso"));
    const SettingsTable original = distinctTable();
    vq::test::LogCapture log;
    vq::SaveSetup(original, path);

    const QString text = QString::fromLatin1(readBytes(path));
    QVERIFY(text.startsWith(QStringLiteral("RColumn0,5,v2.0,")));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(linesOf(text).size(), SettingsTable::kSavedColumns);

    SettingsTable loaded;
    vq::LoadSetup(loaded, path);
    QCOMPARE(loaded, original);
    QVERIFY(log.messages().isEmpty());
}

void TestSetupFiles::saveCounts_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("logged");
    QTest::newRow("count 0 writes no values") << "0" << "X,0" << 0;
    QTest::newRow("count below the values held") << "2" << "X,2,a,b" << 0;
    QTest::newRow("negative count writes no values") << "-1" << "X,-1" << 0;
    QTest::newRow("count that is not a number") << "abc" << "X,abc" << 1;
    QTest::newRow("empty count") << "" << "X," << 1;
    QTest::newRow("count beyond the rows writes the rows held") << "12" << "X,12,a,b,c,d,e,f,g,h" << 1;
}

void TestSetupFiles::saveCounts() {
    QFETCH(QString, count);
    QFETCH(QString, line);
    QFETCH(int, logged);
    SettingsTable table = vq::shippedDefaults();
    table.setCell(0, 5, QStringLiteral("X"));
    table.setCell(1, 5, count);
    for (int r = 2; r < SettingsTable::kRows; ++r) table.setCell(r, 5, QString(QLatin1Char(char('a' + r - 2))));

    const QString path = dir_.filePath(QStringLiteral("counts.dso"));
    vq::test::LogCapture log;
    vq::SaveSetup(table, path);
    const QStringList lines = linesOf(QString::fromLatin1(readBytes(path)));
    QCOMPARE(lines.size(), SettingsTable::kSavedColumns);
    QCOMPARE(lines[5], line);
    QCOMPARE(lines[6], QStringLiteral("Acquire,3,0,0,0"));
    QCOMPARE(countStartingWith(log.messages(), QStringLiteral("SaveSetup : ")), logged);
    QCOMPARE(log.messages().size(), logged);
}

void TestSetupFiles::emptyPathSavesNothing() {
    vq::test::LogCapture log;
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    vq::SaveSetup(vq::shippedDefaults(), QString());
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    QVERIFY(log.messages().isEmpty());
}

void TestSetupFiles::failedWriteKeepsOldFile() {
    const QString path = dir_.filePath(QStringLiteral("kept.dso"));
    const QByteArray old("ROld,1,x\r\n");
    writeBytes(path, old);

    // A file size limit below the setup text makes the write fail half-way,
    // as a full disk would; it holds for root as well.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    vq::test::LogCapture log;
    vq::SaveSetup(vq::shippedDefaults(), path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(readBytes(path), old);
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("SaveSetup : ")));
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("kept.dso*")}, QDir::Files),
             QStringList{QStringLiteral("kept.dso")});
}

void TestSetupFiles::startupWithMissingFile() {
    vq::test::LogCapture log;
    SettingsTable table = distinctTable();
    vq::loadStartupSetup(table, dir_.filePath(QStringLiteral("nowhere/default.dso")));
    QCOMPARE(table, vq::shippedDefaults());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("LoadSetup : ")));
}

void TestSetupFiles::startupRepairsDamagedColumns() {
    // Column 0 has a wrong count, 3 a count that is no number, 7 empty values,
    // 11 is missing altogether with 12 (the file ends early).
    QString text = vq::setupText(distinctTable());
    QStringList lines = linesOf(text);
    lines[0] = QStringLiteral("RPort,4,a,b,c,d");
    lines[3] = QStringLiteral("Ch2,abc,1,1,1,1,1,1,1,1");
    lines[7] = QStringLiteral("Display,3,,, ");
    lines = lines.mid(0, 11);
    const QString path = dir_.filePath(QStringLiteral("damaged.dso"));
    writeBytes(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());

    vq::test::LogCapture log;
    SettingsTable table;
    vq::loadStartupSetup(table, path);

    const SettingsTable defaults = vq::shippedDefaults();
    const SettingsTable fromFile = distinctTable();
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        const bool restored = c == 0 || c == 3 || c == 7;
        const SettingsTable& source = restored || c >= 11 ? defaults : fromFile;
        for (int r = 0; r < SettingsTable::kRows; ++r)
            QVERIFY2(table.cell(r, c) == source.cell(r, c), qPrintable(QStringLiteral("cell (%1, %2)").arg(r).arg(c)));
    }
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("LoadSetup : ")));
    QVERIFY(log.messages().first().contains(QStringLiteral("columns 0, 3, 7 ")));

    // What is saved at exit is a complete setup again.
    const QStringList saved = linesOf(vq::setupText(table));
    QCOMPARE(saved.size(), SettingsTable::kSavedColumns);
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c)
        QCOMPARE(saved[c].count(QLatin1Char(',')), vq::kColumnCounts[c] + 1);
}

void TestSetupFiles::startupKeepsSoundFile() {
    const QString path = dir_.filePath(QStringLiteral("sound.dso"));
    writeBytes(path, vq::setupText(distinctTable()).toLatin1());
    vq::test::LogCapture log;
    SettingsTable table;
    vq::loadStartupSetup(table, path);
    QCOMPARE(table, distinctTable());
    QVERIFY(log.messages().isEmpty());
}

void TestSetupFiles::shippedFileEqualsBuiltInDefaults() {
    const QByteArray shipped = readBytes(QStringLiteral(VQ_DATA_DIR "/default.dso"));
    QVERIFY(!shipped.isEmpty());
    QCOMPARE(shipped, vq::setupText(vq::shippedDefaults()).toLatin1());
    for (char byte : shipped) QVERIFY(uchar(byte) < 0x80);

    vq::test::LogCapture log;
    SettingsTable loaded;
    vq::loadStartupSetup(loaded, QStringLiteral(VQ_DATA_DIR "/default.dso"));
    QCOMPARE(loaded, vq::shippedDefaults());
    QVERIFY(log.messages().isEmpty());
    const QStringList names{"RS232", "FreqMeasure", "Ch1VMeasure", "Ch2VMeasure", "Ch1TMeasure", "Ch2TMeasure",
                            "Acquire", "Display", "Trigger", "Channel1", "Channel2", "TrigAdvance", "Language"};
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) QCOMPARE(loaded.cell(0, c), names[c]);
    QCOMPARE(loaded.cell(2, 0), QStringLiteral("19200"));
    QCOMPARE(loaded.cell(4, 0), QStringLiteral("1"));     // the serial dialog's text for one stop bit
    QCOMPARE(loaded.cell(5, 0), QStringLiteral("None"));  // and for no parity
    QCOMPARE(loaded.cell(2, 12), QStringLiteral("1"));
}

void TestSetupFiles::cellOutsideTableThrows() {
    SettingsTable table;
    QVERIFY_THROWS_EXCEPTION(vq::Failure, table.setCell(SettingsTable::kRows, 0, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(vq::Failure, table.cell(0, SettingsTable::kColumns));
    QVERIFY_THROWS_EXCEPTION(vq::Failure, table.cell(-1, 0));
    try {
        table.setCell(12, 3, QStringLiteral("x"));
        QFAIL("no failure for row 12");
    } catch (const vq::Failure& failure) {
        QVERIFY(failure.description().contains(QStringLiteral("(12, 3)")));
    }
}

QTEST_GUILESS_MAIN(TestSetupFiles)
#include "test_setup_files.moc"
