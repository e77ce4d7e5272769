/*
 * Checks how a language's message file and caption file are loaded. The data rows write raw bytes
 * to a temporary folder, load them into a table filled with foreign text, and compare the whole
 * table with the built-in messages overlaid by the entries the file should supply. The later tests
 * go through loadLanguage, which fills the message table and renames a fake window's controls in
 * one call, and look at the problems it reports. Tests that need missing or rewritten language
 * files use a folder of their own instead of the shared one.
 */
#include "fake_window.h"
#include "language/localisation.h"
#include "settings/settings_table.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// QVERIFY leaves only this helper, so after a failed open the test is marked failed but the caller
// still runs on. Opening for writing truncates, so a second call replaces the earlier content. The
// file is flushed and closed when it goes out of scope, before the loader reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A message file whose line k reads "k,<prefix>k".
QByteArray numberedMessages(const QString& prefix, int lines = vq::kMessageFileLines) {
    QByteArray bytes;
    // Both arguments are filled in one pass, so the number can stand twice: k = 3 with the prefix
    // "m" gives "3,m3".
    for (int k = 0; k < lines; ++k)
        bytes += QStringLiteral("%1,%2%1\r\n").arg(QString::number(k), prefix).toUtf8();
    return bytes;
}

// What the language layer reported, one error log entry's message each.
QStringList messagesOf(const vq::LanguageProblems& problems) {
    QStringList messages;
    for (const vq::LanguageProblem& problem : problems) messages << problem.message;
    return messages;
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void messageFiles_data();
    void messageFiles();
    void missingMessageFileKeepsBuiltIns();
    void languageFileNames_data();
    void languageFileNames();
    void languageOutsideTheMenuKeepsBuiltIns_data();
    void languageOutsideTheMenuKeepsBuiltIns();
    void missingLanguageFilesAreReportedOnceEach();
    void loadingALanguageAgainRereadsBothFiles();

private:
    // Shared by the test functions of this object; each data row of messageFiles overwrites the
    // same case.msg in it.
    QTemporaryDir dir_;
};

void TestMessages::messageFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>(
        "fromFile");  // "k=text" entries taken from the file; the rest stay built in
    QTest::addColumn<int>("logged");

    QStringList all;
    for (int k = 0; k < vq::kMessageFileLines; ++k) all << QStringLiteral("%1=m%1").arg(k);
    QTest::newRow("thirteen lines") << numberedMessages(QStringLiteral("m")) << all << 0;
    // Past the thirteenth a line names its entry: a file that lacks one keeps the English.
    QByteArray keyed = numberedMessages(QStringLiteral("m"));
    // Entry 15 lies past the lines read by position and is taken. The other three are passed over
    // without a log entry: a key that is no number, a number outside the table, and a number that
    // belongs to the first thirteen, so entry 3 stays "m3".
    keyed += "15,m15\r\nlabel,not an entry\r\n99,no such entry\r\n3,not past the thirteenth\r\n";
    QTest::newRow("lines after the thirteenth name their entry") << keyed << all + QStringList{"15=m15"} << 0;

    QByteArray lfOnly = numberedMessages(QStringLiteral("m"));
    lfOnly.replace("\r\n", "\n");
    QTest::newRow("line feeds only") << lfOnly << all << 0;
    QByteArray unterminated = numberedMessages(QStringLiteral("m"));
    unterminated.chop(2);
    QTest::newRow("last line without its line end") << unterminated << all << 0;

    // The second line is keyed "label1" and still fills entry 1, because the first thirteen lines
    // count by position and not by their key. The single problem logged is the short file.
    QTest::newRow("text after the first comma, further commas and blanks kept")
        << QByteArray("0,Quit, really? \r\nlabel1,  Wait\r\n") << QStringList{"0=Quit, really? ", "1=  Wait"}
        << 1;
    QByteArray noComma = numberedMessages(QStringLiteral("m"));
    // The line stays in place without its comma, so the lines after it keep their positions and
    // only entry 3 falls back.
    noComma.replace("3,m3", "m3");
    QStringList withoutThree = all;
    withoutThree.removeAt(3);
    QTest::newRow("a line without a comma keeps its built-in text") << noComma << withoutThree << 1;
    QTest::newRow("fewer than thirteen lines")
        << numberedMessages(QStringLiteral("m"), 5) << all.mid(0, 5) << 1;
    QByteArray both = numberedMessages(QStringLiteral("m"), 5);
    // With five lines "1,m1" occurs once. In a full file it would also match inside "11,m11".
    both.replace("1,m1", "m1");
    QStringList bothKept = all.mid(0, 5);
    bothKept.removeAt(1);
    QTest::newRow("both problems, logged once") << both << bothKept << 1;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 1;
}

void TestMessages::messageFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, fromFile);
    QFETCH(int, logged);
    const QString path = dir_.filePath(QStringLiteral("case.msg"));
    writeFile(path, file);

    // The expected table starts from the built-in texts, and an entry such as "15=m15" then puts
    // "m15" at index 15. The cut is at the first equals sign.
    QStringList expected = vq::builtInMessages();
    for (const QString& entry : fromFile) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        expected[entry.left(equals).toInt()] = entry.mid(equals + 1);
    }
    // Foreign text in each slot shows up any entry the loader leaves untouched instead of
    // resetting it to the built-in message.
    QStringList table(vq::kMessageTableSize, QStringLiteral("previous language"));
    vq::LanguageProblems problems;
    vq::LoadMsgTable(table, path, problems);
    QCOMPARE(table, expected);
    QCOMPARE(table.size(), vq::kMessageTableSize);
    QCOMPARE(problems.size(), logged);
    // first() needs a non-empty list, so the prefix is looked at only in rows that expect a
    // problem.
    if (logged) QVERIFY(problems.first().message.startsWith(QStringLiteral("LoadMsgTable : ")));
}

void TestMessages::missingMessageFileKeepsBuiltIns() {
    QStringList table(vq::kMessageTableSize, QStringLiteral("x"));
    vq::LanguageProblems problems;
    vq::LoadMsgTable(table, dir_.filePath(QStringLiteral("absent.msg")), problems);
    QCOMPARE(table, vq::builtInMessages());
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().message.startsWith(QStringLiteral("LoadMsgTable : ")));
}

void TestMessages::languageFileNames_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << 1 << "dso_la1.msg"
                       << "dso_la1.cap";
    QTest::newRow("5") << 5 << "dso_la5.msg"
                       << "dso_la5.cap";
    // A number outside 1 to 5 drops out of the name together with "la", leaving "dso_.msg" and
    // "dso_.cap".
    QTest::newRow("0") << 0 << "dso_.msg"
                       << "dso_.cap";
    QTest::newRow("6") << 6 << "dso_.msg"
                       << "dso_.cap";
    QTest::newRow("-1") << -1 << "dso_.msg"
                        << "dso_.cap";
}

void TestMessages::languageFileNames() {
    QFETCH(int, language);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QCOMPARE(vq::languageFile(language, QStringLiteral("msg")), message);
    QCOMPARE(vq::languageFile(language, QStringLiteral("cap")), caption);
}

void TestMessages::languageOutsideTheMenuKeepsBuiltIns_data() {
    QTest::addColumn<QString>("cell");
    QTest::newRow("number above 5") << "9";
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "English";
    QTest::newRow("empty") << "";
}

void TestMessages::languageOutsideTheMenuKeepsBuiltIns() {
    QFETCH(QString, cell);
    // Files named for the other numbers are there, and must not be read.
    writeFile(dir_.filePath(QStringLiteral("dso_.msg")), numberedMessages(QStringLiteral("odd")));
    // Had this file been read, both the window and its label would show "Odd", which the checks
    // below would catch.
    writeFile(dir_.filePath(QStringLiteral("dso_.cap")), QByteArray("// Msg,x,Odd\r\nlblMsg,x,Odd\r\n"));
    vq::SettingsTable table = vq::shippedDefaults();
    table.setCell(2, 12, cell);
    FakeWindow window(QStringLiteral("frmMsg"), QStringLiteral("Message"));
    auto* label = window.add<QLabel>(QStringLiteral("lblMsg"), QStringLiteral("Standby"));
    QStringList messages(vq::kMessageTableSize, QStringLiteral("x"));

    vq::LanguageProblems problems;
    vq::loadLanguage(table.cell(2, 12), dir_.path(), {&window}, messages, problems);
    QCOMPARE(messages, vq::builtInMessages());
    QCOMPARE(window.windowCaption(), QStringLiteral("Message"));
    QCOMPARE(label->text(), QStringLiteral("Standby"));
    // One problem stands for both files, since the language itself is refused. It quotes the cell,
    // so an empty cell must appear as two quotation marks with nothing between them.
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().message.contains(QStringLiteral("\"%1\"").arg(cell)));
}

void TestMessages::missingLanguageFilesAreReportedOnceEach() {
    QTemporaryDir empty;
    FakeWindow window(QStringLiteral("frmMsg"), QStringLiteral("Message"));
    // The table starts with no entries at all, and a failed load must still leave it complete.
    QStringList messages;
    vq::LanguageProblems problems;
    vq::loadLanguage(QStringLiteral("2"), empty.path(), {&window}, messages, problems);
    QCOMPARE(messages, vq::builtInMessages());
    QCOMPARE(window.windowCaption(), QStringLiteral("Message"));
    const QStringList said = messagesOf(problems);
    QCOMPARE(said.size(), 2);
    // The order is checked too: the caption file's problem comes before the message file's.
    QVERIFY(said[0].startsWith(QStringLiteral("LoadAllCaptions : ")));
    QVERIFY(said[0].contains(QStringLiteral("dso_la2.cap")));
    QVERIFY(said[1].startsWith(QStringLiteral("LoadMsgTable : ")));
    QVERIFY(said[1].contains(QStringLiteral("dso_la2.msg")));
}

void TestMessages::loadingALanguageAgainRereadsBothFiles() {
    QTemporaryDir folder;
    const QString msgPath = folder.filePath(QStringLiteral("dso_la3.msg"));
    const QString capPath = folder.filePath(QStringLiteral("dso_la3.cap"));
    writeFile(msgPath, numberedMessages(QStringLiteral("first ")));
    writeFile(capPath, QByteArray("// Msg,x,Premier\r\nlblMsg,x,Un\r\n"));
    FakeWindow window(QStringLiteral("frmMsg"), QStringLiteral("Message"));
    auto* label = window.add<QLabel>(QStringLiteral("lblMsg"), QStringLiteral("Standby"));
    QStringList messages;
    vq::LanguageProblems problems;

    vq::loadLanguage(QStringLiteral("3"), folder.path(), {&window}, messages, problems);
    QCOMPARE(messages[7], QStringLiteral("first 7"));
    QCOMPARE(label->text(), QStringLiteral("Un"));

    writeFile(msgPath, numberedMessages(QStringLiteral("second ")));
    // The middle field "x" matches no text the label has had, and by now the label reads "Un". The
    // second load therefore has to find it by object name.
    writeFile(capPath, QByteArray("// Msg,x,Second\r\nlblMsg,x,Deux\r\n"));
    vq::loadLanguage(QStringLiteral("3"), folder.path(), {&window}, messages, problems);
    QCOMPARE(messages[7], QStringLiteral("second 7"));
    QCOMPARE(window.windowCaption(), QStringLiteral("Second"));
    QCOMPARE(label->text(), QStringLiteral("Deux"));
    QVERIFY2(problems.isEmpty(), qPrintable(messagesOf(problems).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
