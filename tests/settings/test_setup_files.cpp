/*
 * Checks how a SettingsTable travels to and from a setup file, where each saved column is one line
 * of name, count and values and an R stands before the first line. LoadSetup stores what a file
 * holds and leaves the other cells alone, loadStartupSetup also fills gaps from shippedDefaults,
 * and SaveSetup writes the table back by way of the encoding the load reported. Tests compare
 * whole tables, raw file bytes and the captured log, so a LogCapture has to exist before the call
 * under test. The files written go to one temporary directory that all tests share.
 */
#include "platform/failure.h"
#include "platform/whole_file.h"
#include "settings/setup_file.h"
#include "test_log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

using vq::SettingsTable;

namespace {

// Fills the cells of all columns, also those beyond kSavedColumns, so that a load which touches a
// cell it should leave alone shows up in a comparison.
SettingsTable filledWith(const QString& text) {
    SettingsTable table;
    for (int r = 0; r < SettingsTable::kRows; ++r)
        for (int c = 0; c < SettingsTable::kColumns; ++c) table.setCell(r, c, text);
    return table;
}

// A table whose every used cell holds a value of its own (numbers, as the
// list indices and flags of most columns must be).
SettingsTable distinctTable() {
    // Row 0 is the name, row 1 the count, and the values follow from row 2 to row count + 1.
    // Column 0 has count 5, so its values fill rows 2 to 6.
    SettingsTable table;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        table.setCell(0, c, QStringLiteral("Column%1").arg(c));
        table.setCell(1, c, QString::number(vq::kColumnCounts[c]));
        // The number tells where a cell belongs: 302 is row 2 of column 3, so a value that lands
        // in the wrong place is recognised by its text.
        for (int r = 2; r <= vq::kColumnCounts[c] + 1; ++r) table.setCell(r, c, QString::number(c * 100 + r));
    }
    return table;
}

// The file is closed when the function returns, so the code under test sees all bytes. A failed
// check marks the test as failed but leaves only this helper, and the caller goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, just like an empty file; a caller that must tell
// them apart has to check for it.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expects text that ends in CR LF. "A\r\nB\r\n" splits into "A", "B" and an empty rest, which is
// dropped; without the final line end, the last real line would be dropped instead.
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last line end
    return lines;
}

// Compared together with the size of the message list, this shows both that the expected entries
// came and that nothing else was logged.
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
    void startupRepairsDamagedCells();
    void startupKeepsSoundFile();
    void startupReadsHandEditedFiles_data();
    void startupReadsHandEditedFiles();
    void startupRefusesWhatIsNoRegularFile();
    void shippedFileEqualsBuiltInDefaults();
    void cellOutsideTableThrows();

private:
    // Lives as long as the test object, so files of earlier tests are still there. A new test
    // needs a file name of its own, because some tests check that no ".bad" copy lies beside
    // theirs.
    QTemporaryDir dir_;
};

void TestSetupFiles::loadCases_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("stored");  // "row:column=text"; every other cell keeps "old"
    QTest::addColumn<int>("logged");

    QTest::newRow("one line") << QByteArray("RName,2,a,b\r\n")
                              << QStringList{"0:0=Name", "1:0=2", "2:0=a", "3:0=b"} << 0;
    // Only the position counts: the first character of the file is dropped whatever it is, which
    // is why the next case turns "Name" into "ame".
    QTest::newRow("first character other than R is skipped")
        << QByteArray("XName,1,v\r\n") << QStringList{"0:0=Name", "1:0=1", "2:0=v"} << 0;
    QTest::newRow("without the R the name loses its first letter")
        << QByteArray("Name,1,v\r\n") << QStringList{"0:0=ame", "1:0=1", "2:0=v"} << 0;
    // The second column expects no entry at all, so its cells must still read "old": a line counts
    // only once its end has been read.
    QTest::newRow("last line without CR LF is ignored")
        << QByteArray("RA,1,x\r\nB,1,y") << QStringList{"0:0=A", "1:0=1", "2:0=x"} << 0;
    // A hand-edited file may end its lines otherwise: read what is there.
    QTest::newRow("line feeds alone end lines")
        << QByteArray("RA,1,x\nB,1,y\n") << QStringList{"0:0=A", "1:0=1", "2:0=x", "0:1=B", "1:1=1", "2:1=y"}
        << 0;
    QTest::newRow("carriage returns alone end lines")
        << QByteArray("RA,1,x\rB,1,y\r") << QStringList{"0:0=A", "1:0=1", "2:0=x", "0:1=B", "1:1=1", "2:1=y"}
        << 0;
    // The mark does not count as the first character. It goes first, and then the R is dropped as
    // usual.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFRA,1,x\r\n")
                                     << QStringList{"0:0=A", "1:0=1", "2:0=x"} << 0;
    // The length 18 is given because the text is full of zero bytes, at the first of which the
    // constructor would otherwise stop: 2 bytes of mark and 8 characters of 2 bytes each. In
    // "\0001" the escape takes three octal digits, which leaves the 1 as a character.
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFER\0A\0,\0001\0,\0x\0\r\0\n\0", 18)
                                          << QStringList{"0:0=A", "1:0=1", "2:0=x"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
    // After the R the line is "  A , 2 ,x  ". Trimming takes the outer blanks only, so the name
    // keeps the blank before its comma and the count stays " 2 ".
    QTest::newRow("blanks trimmed per line, not per field")
        << QByteArray("R  A , 2 ,x  \r\n") << QStringList{"0:0=A ", "1:0= 2 ", "2:0=x"} << 0;
    // The empty line still uses up column 1: its name becomes empty, its count and values keep
    // "old", and C goes to column 2.
    QTest::newRow("empty line writes an empty name")
        << QByteArray("RA,1,x\r\n\r\nC,1,z\r\n")
        << QStringList{"0:0=A", "1:0=1", "2:0=x", "0:1=", "0:2=C", "1:2=1", "2:2=z"} << 0;
    // Column 0 gets an empty name, and A on the next line keeps its letter, since only the start
    // of the file loses a character.
    QTest::newRow("line end at the very start")
        << QByteArray("\r\nA,1,x\r\n") << QStringList{"0:0=", "0:1=A", "1:1=1", "2:1=x"} << 0;
    // The count is stored as text and does not limit the load: with count 1, the values y and z
    // still reach rows 3 and 4.
    QTest::newRow("more values than the count are all stored")
        << QByteArray("RA,1,x,y,z\r\n") << QStringList{"0:0=A", "1:0=1", "2:0=x", "3:0=y", "4:0=z"} << 0;
    QTest::newRow("fewer lines keep the other columns")
        << QByteArray("RA,1,x\r\nB,1,y\r\n")
        << QStringList{"0:0=A", "1:0=1", "2:0=x", "0:1=B", "1:1=1", "2:1=y"} << 0;

    QStringList tooWide{"0:0=A", "1:0=1", "2:0=x"};
    QByteArray wide("RA,1,x\r\nB,10");
    tooWide << "0:1=B"
            << "1:1=10";
    // The line has a name, a count and ten values, twelve fields for ten rows. Values 2 to 9 land
    // in the rows of the same number, 10 is the first without a row, and the load ends there, so
    // line C is not stored either.
    for (int r = 2; r <= 11; ++r) {
        wide += "," + QByteArray::number(r);
        if (r < SettingsTable::kRows) tooWide << QStringLiteral("%1:1=%1").arg(r);
    }
    wide += "\r\nC,1,never\r\n";
    QTest::newRow("more fields than rows stops the load") << wide << tooWide << 1;

    QByteArray tall("R");
    QStringList tallStored;
    // Runs one line past the last column. The lines before it stay stored; the extra one is logged
    // and has no expected cells.
    for (int line = 0; line <= SettingsTable::kColumns; ++line) {
        tall += "L" + QByteArray::number(line) + ",1,x\r\n";
        if (line < SettingsTable::kColumns)
            tallStored << QStringLiteral("0:%1=L%1").arg(line) << QStringLiteral("1:%1=1").arg(line)
                       << QStringLiteral("2:%1=x").arg(line);
    }
    QTest::newRow("more lines than columns stops the load") << tall << tallStored << 1;
}

// Runs one row of loadCases_data. The expected and the loaded table start from the same "old"
// text, so the comparison covers the cells the file must not change as well as those it sets.
void TestSetupFiles::loadCases() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, stored);
    QFETCH(int, logged);
    const QString path = dir_.filePath(QStringLiteral("case.dso"));
    writeBytes(path, file);

    SettingsTable expected = filledWith(QStringLiteral("old"));
    for (const QString& entry : stored) {
        // For "0:1=B" the colon is at 1 and the equals sign at 3, which gives row 0, column 1 and
        // text "B". Nothing after the equals sign, as in "0:1=", stands for an empty cell, not for
        // an unchanged one.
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
                                    .arg(r)
                                    .arg(c)
                                    .arg(table.cell(r, c), expected.cell(r, c))));
    QCOMPARE(log.messages().size(), logged);
    QCOMPARE(countStartingWith(log.messages(), QStringLiteral("LoadSetup : ")), logged);
}

// LoadSetup on its own does not fall back to the defaults: the table stays as it was, and the one
// log entry names the file. Compare startupWithMissingFile.
void TestSetupFiles::missingFileLogsAndKeepsTable() {
    vq::test::LogCapture log;
    SettingsTable table = distinctTable();
    vq::LoadSetup(table, dir_.filePath(QStringLiteral("absent.dso")));
    QCOMPARE(table, distinctTable());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("LoadSetup : ")));
    QVERIFY(log.messages().first().contains(QStringLiteral("absent.dso")));
}

// Saving and loading must give an equal table, starting from an empty one. Cells past a column's
// count are empty in both, so the comparison can cover the whole table.
void TestSetupFiles::roundTripKeepsEveryUsedCell() {
    const QString path = dir_.filePath(QStringLiteral("round.dso"));
    const SettingsTable original = distinctTable();
    vq::test::LogCapture log;
    vq::SaveSetup(original, path, vq::Links::Follow);

    const QString text = QString::fromLatin1(readBytes(path));
    QVERIFY(text.startsWith(QStringLiteral("RColumn0,5,2,3,")));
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
    QTest::newRow("count 0 writes no values") << "0"
                                              << "X,0" << 0;
    // The values c to h are in the table but are not written: the count decides how many values go
    // out.
    QTest::newRow("count below the values held") << "2"
                                                 << "X,2,a,b" << 0;
    QTest::newRow("negative count writes no values") << "-1"
                                                     << "X,-1" << 0;
    // A count that cannot be read is written as it stands, without values, and logged. A negative
    // one is a number, so it is not logged.
    QTest::newRow("count that is not a number") << "abc"
                                                << "X,abc" << 1;
    QTest::newRow("empty count") << ""
                                 << "X," << 1;
    // Ten rows less name and count leave room for eight values, so a to h are written although the
    // count says 12. The count itself goes out unchanged.
    QTest::newRow("count beyond the rows writes the rows held") << "12"
                                                                << "X,12,a,b,c,d,e,f,g,h" << 1;
}

void TestSetupFiles::saveCounts() {
    QFETCH(QString, count);
    QFETCH(QString, line);
    QFETCH(int, logged);
    // The defaults give the neighbouring columns known contents, so the line after the changed one
    // can be checked too. Column 5 is used because its line does not carry the leading R.
    SettingsTable table = vq::shippedDefaults();
    table.setCell(0, 5, QStringLiteral("X"));
    table.setCell(1, 5, count);
    for (int r = 2; r < SettingsTable::kRows; ++r)
        table.setCell(r, 5, QString(QLatin1Char(char('a' + r - 2))));

    const QString path = dir_.filePath(QStringLiteral("counts.dso"));
    vq::test::LogCapture log;
    vq::SaveSetup(table, path, vq::Links::Follow);
    const QStringList lines = linesOf(QString::fromLatin1(readBytes(path)));
    QCOMPARE(lines.size(), SettingsTable::kSavedColumns);
    QCOMPARE(lines[5], line);
    // An odd count in column 5 must not stop the save or shift the columns after it.
    QCOMPARE(lines[6], QStringLiteral("Acquire,3,0,0,0"));
    QCOMPARE(countStartingWith(log.messages(), QStringLiteral("SaveSetup : ")), logged);
    QCOMPARE(log.messages().size(), logged);
}

void TestSetupFiles::emptyPathSavesNothing() {
    vq::test::LogCapture log;
    // The directory may hold files of earlier tests, so the listing before and after is compared
    // rather than expected to be empty.
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    vq::SaveSetup(vq::shippedDefaults(), QString(), vq::Links::Follow);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    QVERIFY(log.messages().isEmpty());
}

// A save that fails must leave the earlier file byte for byte, log one entry and leave no partial
// file beside it.
void TestSetupFiles::failedWriteKeepsOldFile() {
    const QString path = dir_.filePath(QStringLiteral("kept.dso"));
    const QByteArray old("ROld,1,x\r\n");
    writeBytes(path, old);

    // A file size limit below the setup text makes the write fail half-way,
    // as a full disk would; it holds for root as well.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default, writing past the limit ends the process with SIGXFSZ. With the signal ignored,
    // the write returns an error instead, so this has to come before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit changes. The hard limit stays, so the old value can be set again without
    // special rights.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    vq::test::LogCapture log;
    vq::SaveSetup(vq::shippedDefaults(), path, vq::Links::Follow);
    // Limit and handler are put back before the checks, because a failed check leaves the function
    // at once and the limit would then hit the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(readBytes(path), old);
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("SaveSetup : ")));
    // The pattern also matches names that merely begin with "kept.dso", so a leftover temporary or
    // ".bad" file would show.
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("kept.dso*")}, QDir::Files),
             QStringList{QStringLiteral("kept.dso")});
}

void TestSetupFiles::startupWithMissingFile() {
    vq::test::LogCapture log;
    // Starts with a filled table, so equality with the defaults shows that the old contents were
    // replaced and not just left empty.
    SettingsTable table = distinctTable();
    vq::loadStartupSetup(table, dir_.filePath(QStringLiteral("nowhere/default.dso")));
    QCOMPARE(table, vq::shippedDefaults());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("LoadSetup : ")));
}

// Builds a file with several kinds of damage and works out the expected table cell by cell: what
// is readable in the file stays, the rest comes from the defaults. All damage is reported in a
// single log entry.
void TestSetupFiles::startupRepairsDamagedCells() {
    // Column 0 has a wrong count and one value too few, 3 a count that is no
    // number, 7 empty values, 11 and 12 are missing (the file ends early).
    QString text = vq::setupText(distinctTable());
    QStringList lines = linesOf(text);
    // Column 0 should have five values. The four given fill rows 2 to 5 and are kept, row 6 is
    // missing, and the count 4 is replaced as well.
    lines[0] = QStringLiteral("RPort,4,a,b,c,d");
    lines[3] = QStringLiteral("Ch2,abc,1,1,1,1,1,1,1,1");
    // The last value is a blank that the trimming of the line removes, so all three values, rows 2
    // to 4, count as empty.
    lines[7] = QStringLiteral("Display,3,,, ");
    lines = lines.mid(0, 11);
    const QString path = dir_.filePath(QStringLiteral("damaged.dso"));
    const QByteArray original = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    writeBytes(path, original);

    vq::test::LogCapture log;
    SettingsTable table;
    const vq::StartupSetup found = vq::loadStartupSetup(table, path);

    // Only the cells that were missing or malformed come from the defaults.
    SettingsTable expected = distinctTable();
    const SettingsTable defaults = vq::shippedDefaults();
    const auto fromDefaults = [&](int r, int c) { expected.setCell(r, c, defaults.cell(r, c)); };
    // The R is not part of the name. The name differs from the shipped one and is kept, so a name
    // of the user's own does not count as damage.
    expected.setCell(0, 0, QStringLiteral("Port"));
    fromDefaults(1, 0);
    for (int r = 2; r <= 5; ++r) expected.setCell(r, 0, QString(QLatin1Char('a' + r - 2)));
    fromDefaults(6, 0);
    expected.setCell(0, 3, QStringLiteral("Ch2"));
    fromDefaults(1, 3);
    for (int r = 2; r <= 9; ++r) expected.setCell(r, 3, QStringLiteral("1"));
    expected.setCell(0, 7, QStringLiteral("Display"));
    for (int r = 2; r <= 4; ++r) fromDefaults(r, 7);
    // A missing line has left nothing to keep, so name and count come from the defaults too, in
    // all ten rows.
    for (int c : {11, 12})
        for (int r = 0; r < SettingsTable::kRows; ++r) fromDefaults(r, c);
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c)
        for (int r = 0; r < SettingsTable::kRows; ++r)
            QVERIFY2(table.cell(r, c) == expected.cell(r, c),
                     qPrintable(QStringLiteral("cell (%1, %2) is \"%3\", expected \"%4\"")
                                    .arg(r)
                                    .arg(c)
                                    .arg(table.cell(r, c), expected.cell(r, c))));
    QCOMPARE(log.messages().size(), 1);
    const QString entry = log.messages().first();
    QVERIFY(entry.startsWith(QStringLiteral("LoadSetup : ")));
    for (const char* cell : {"(1, 0)", "(6, 0)", "(1, 3)", "(2, 7)", "(4, 7)", "column 11", "column 12"})
        QVERIFY2(entry.contains(QLatin1String(cell)), qPrintable(entry));
    QVERIFY2(entry.contains(QStringLiteral("kept as damaged.dso.bad")), qPrintable(entry));
    // The file as the user wrote it survives the next save beside it.
    QCOMPARE(found.keptAs, path + QStringLiteral(".bad"));
    QCOMPARE(readBytes(found.keptAs), original);

    // What is saved at exit is a complete setup again.
    const QStringList saved = linesOf(vq::setupText(table));
    QCOMPARE(saved.size(), SettingsTable::kSavedColumns);
    // A complete line has a comma after the name and one before each value: column 0 with five
    // values has six.
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c)
        QCOMPARE(saved[c].count(QLatin1Char(',')), vq::kColumnCounts[c] + 1);
}

// A sound setup must pass without a repair, a log entry or a ".bad" copy, even where its cells
// differ from the defaults.
void TestSetupFiles::startupKeepsSoundFile() {
    const QString path = dir_.filePath(QStringLiteral("sound.dso"));
    SettingsTable sound = distinctTable();
    // The advanced trigger's event, level and delay are free texts: empty is a value.
    for (int r = 4; r <= 6; ++r) sound.setCell(r, 11, QString());
    // Column 0 is not held to numbers, so a text in row 2 is kept and not replaced by a default.
    sound.setCell(2, 0, QStringLiteral("/dev/ttyUSB0"));
    writeBytes(path, vq::setupText(sound).toLatin1());
    vq::test::LogCapture log;
    SettingsTable table;
    const vq::StartupSetup found = vq::loadStartupSetup(table, path);
    QCOMPARE(table, sound);
    QVERIFY(log.messages().isEmpty());
    QVERIFY(found.keptAs.isEmpty());
    QVERIFY(!QFile::exists(path + QStringLiteral(".bad")));
}

// A hand-edited 9600 baud and language 4 survive whatever line ends or
// encoding the editor chose, and a Latin-1 file stays Latin-1.
void TestSetupFiles::startupReadsHandEditedFiles_data() {
    // Each row holds the same edited setup and differs only in line ends or encoding, so
    // startupReadsHandEditedFiles can expect the same cells throughout. The \xE9 is an e with
    // acute accent in Latin-1, a character that shows which encoding was read and written.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QByteArray text = vq::setupText(vq::shippedDefaults()).toLatin1();
    text.replace("19200", "9600");
    text.replace("Language,1,1", "Language,1,4");
    text.replace("RS232", "RS232 caf\xE9");
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    QByteArray cr = text;
    cr.replace("\r\n", "\r");
    const QByteArray utf8 = QString::fromLatin1(text).toUtf8();
    QByteArray utf16("\xFF\xFE");
    const QString wide = QString::fromLatin1(text);
    // Copies the string's 16-bit units as they lie in memory, two bytes each. The mark FF FE
    // announces the low byte first, which is the order of a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    const int latin1 = int(vq::wholefile::Encoding::Latin1);
    const int utf8Code = int(vq::wholefile::Encoding::Utf8);
    QTest::newRow("Latin-1, CR LF") << text << latin1;
    QTest::newRow("Latin-1, LF") << lf << latin1;
    QTest::newRow("Latin-1, CR") << cr << latin1;
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF") + utf8 << utf8Code;
    // UTF-16 is read but not written: the load reports UTF-8, so the next save turns the file into
    // UTF-8.
    QTest::newRow("UTF-16") << utf16 << utf8Code;
}

void TestSetupFiles::startupReadsHandEditedFiles() {
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    const QString path = dir_.filePath(QStringLiteral("edited.dso"));
    writeBytes(path, file);
    vq::test::LogCapture log;
    SettingsTable table;
    const vq::StartupSetup found = vq::loadStartupSetup(table, path);
    QCOMPARE(table.cell(2, 0), QStringLiteral("9600"));
    QCOMPARE(table.cell(2, 12), QStringLiteral("4"));
    QCOMPARE(table.cell(0, 0), QStringLiteral("RS232 caf\u00e9"));
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.text()));
    QCOMPARE(int(found.encoding), encoding);

    // Passing on the encoding found by the load is what keeps a Latin-1 file Latin-1 when it is
    // saved.
    QVERIFY(vq::SaveSetup(table, path, vq::Links::Follow, found.encoding));
    const QByteArray saved = readBytes(path);
    // The accented letter is the single byte E9 in Latin-1 and the pair C3 A9 in UTF-8. Checking
    // both shows that the file has the one form and not the other.
    QCOMPARE(saved.contains("caf\xE9"), encoding == int(vq::wholefile::Encoding::Latin1));
    QCOMPARE(saved.contains("caf\xC3\xA9"), encoding == int(vq::wholefile::Encoding::Utf8));
    // A text Latin-1 cannot carry makes the file UTF-8.
    table.setCell(0, 1, QStringLiteral("\u0424"));
    // Latin-1 is asked for, yet the save has to use UTF-8, because U+0424 lies above FF. Its UTF-8
    // bytes are D0 A4.
    QVERIFY(vq::SaveSetup(table, path, vq::Links::Follow, vq::wholefile::Encoding::Latin1));
    QVERIFY(readBytes(path).contains("\xD0\xA4"));
}

// A FIFO (or any file that is not a regular one) would block the open.
void TestSetupFiles::startupRefusesWhatIsNoRegularFile() {
    const QString path = dir_.filePath(QStringLiteral("fifo.dso"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    vq::test::LogCapture log;
    SettingsTable table;
    // The refusal has to come before the open. If it did not, this call would hang, as nobody
    // writes to the FIFO.
    vq::loadStartupSetup(table, path);
    QCOMPARE(table, vq::shippedDefaults());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().contains(QStringLiteral("not a regular file")), qPrintable(log.text()));
    QVERIFY(!QFile::exists(path + QStringLiteral(".bad")));
}

// Ties the shipped file to the defaults in the code: whoever changes one must change the other,
// down to the line ends.
void TestSetupFiles::shippedFileEqualsBuiltInDefaults() {
    const QByteArray shipped = readBytes(QStringLiteral(VQ_DATA_DIR "/default.dso"));
    QVERIFY(!shipped.isEmpty());
    QCOMPARE(shipped, vq::setupText(vq::shippedDefaults()).toLatin1());
    // Plain ASCII reads the same as Latin-1 and as UTF-8. The cast matters where char is signed:
    // E9 would be -23 there and pass the comparison.
    for (char byte : shipped) QVERIFY(uchar(byte) < 0x80);

    vq::test::LogCapture log;
    SettingsTable loaded;
    vq::loadStartupSetup(loaded, QStringLiteral(VQ_DATA_DIR "/default.dso"));
    QCOMPARE(loaded, vq::shippedDefaults());
    QVERIFY(log.messages().isEmpty());
    const QStringList names{"RS232",       "FreqMeasure", "Ch1VMeasure", "Ch2VMeasure", "Ch1TMeasure",
                            "Ch2TMeasure", "Acquire",     "Display",     "Trigger",     "Channel1",
                            "Channel2",    "TrigAdvance", "Language"};
    // The order of the names is the column numbering that other code relies on, so a column cannot
    // be moved without failing here.
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) QCOMPARE(loaded.cell(0, c), names[c]);
    QCOMPARE(loaded.cell(2, 0), QStringLiteral("19200"));
    QCOMPARE(loaded.cell(4, 0), QStringLiteral("1"));     // the serial dialog's text for one stop bit
    QCOMPARE(loaded.cell(5, 0), QStringLiteral("None"));  // and for no parity
    QCOMPARE(loaded.cell(2, 12), QStringLiteral("1"));
}

// Reading and writing both refuse an index outside the table, at the first row or column past the
// end as well as below zero.
void TestSetupFiles::cellOutsideTableThrows() {
    SettingsTable table;
    QVERIFY_THROWS_EXCEPTION(vq::Failure, table.setCell(SettingsTable::kRows, 0, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(vq::Failure, table.cell(0, SettingsTable::kColumns));
    QVERIFY_THROWS_EXCEPTION(vq::Failure, table.cell(-1, 0));
    try {
        // Caught by hand because the macro checks only the type, while this case also wants row
        // and column in the description, in that order.
        table.setCell(12, 3, QStringLiteral("x"));
        QFAIL("no failure for row 12");
    } catch (const vq::Failure& failure) {
        QVERIFY(failure.description().contains(QStringLiteral("(12, 3)")));
    }
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSetupFiles)
#include "test_setup_files.moc"
