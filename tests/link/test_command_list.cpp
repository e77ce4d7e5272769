// The console's command list and range check as plain functions: how a
// list's text becomes entries, which parameters a range takes, what Run does
// with the command box's text, and the shipped "dso.cmd".

#include "link/command_list.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <QtTest>

#include <optional>

using namespace vq;

// Lets a data column hold an optional range for QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::optional<vq::CommandRange>)

namespace {

// The fields are minimum, maximum and whether only whole numbers are taken. Both limits belong to
// the range: the rows below accept 6 here, and 2E-3 and 5 for the real range that follows.
const CommandRange kAverages{0, 6, true};
const CommandRange kVoltsDiv{2e-3, 5, false};

// A list with one group, two ranged commands, one without a range and a query.
const QList<CommandEntry> kList{
    {QStringLiteral("Acquisition"), QString(), QStringLiteral("group"), std::nullopt},
    {QStringLiteral(":ACQ:AVER"), QStringLiteral(":ACQ:AVER n"), QStringLiteral("averages"), kAverages},
    {QStringLiteral(":CHAN1:SCAL"), QStringLiteral(":CHAN1:SCAL v"), QStringLiteral("volts/div"), kVoltsDiv},
    {QStringLiteral(":TRIG:ADV:EVEN"), QStringLiteral(":TRIG:ADV:EVEN text"), QStringLiteral("free"),
     std::nullopt},
    {QStringLiteral(":ACQ:AVER?"), QStringLiteral(":ACQ:AVER?"), QStringLiteral("asks"), std::nullopt},
};

// The commands of the instrument's vocabulary, as the console lists them.
QStringList vocabulary() {
    // Builds 91 names: these 12, the 15 measurement queries, 5 for each of the two channels, and
    // 27 settings in two forms each. The shipped list must contain every one of them but may
    // contain more.
    QStringList commands{":Run",       ":Stop",    ":ACQ1:POIN", ":ACQ2:POIN", ":SYST:UNL",  ":TIM:SCAL",
                         ":TIM:SCAL?", ":TIM:DEL", ":TRIG:LEV",  ":AUT",       ":MEAS:SOUR", "*IDN?"};
    for (const char* item : {"VPP", "VAMP", "VAV", "VRMS", "VHI", "VLO", "VMAX", "VMIN", "FREQ", "PER", "RIS",
                             "FALL", "PWID", "NWID", "PDUT"})
        commands << QStringLiteral(":MEAS:%1?").arg(QLatin1String(item));
    // Collects headers that exist both as a command and as a query; the loop at the end adds each
    // with and without the "?". Names with only one form, or whose query is listed by hand, go
    // straight into commands.
    QStringList settings;
    for (const char* channel : {":CHAN1", ":CHAN2"}) {
        for (const char* key : {"SCAL", "OFFS"})
            commands << QStringLiteral("%1:%2").arg(QLatin1String(channel), QLatin1String(key));
        // MATH is added without a query form, which is why it is not among the settings.
        commands << QStringLiteral("%1:SCAL?").arg(QLatin1String(channel))
                 << QStringLiteral("%1:OFFS?").arg(QLatin1String(channel))
                 << QStringLiteral("%1:MATH").arg(QLatin1String(channel));
        for (const char* key : {"DISP", "INV", "BWL", "COUP", "PROB"})
            settings << QStringLiteral("%1:%2").arg(QLatin1String(channel), QLatin1String(key));
    }
    settings << ":ACQ:MOD"
             << ":ACQ:AVER"
             << ":ACQ:LEN"
             << ":DISP:BRIG:DATA"
             << ":DISP:BRIG:GRAT"
             << ":DISP:BRIG:WAV";
    for (const char* key : {"SOUR", "MOD", "SLOP", "COUP", "REJ", "NREJ", "ADV:MOD", "ADV:TYP", "ADV:EVEN",
                            "ADV:LEV", "ADV:DEL"})
        settings << QStringLiteral(":TRIG:%1").arg(QLatin1String(key));
    for (const QString& header : settings) commands << header << header + QLatin1Char('?');
    return commands;
}

}  // namespace

// Each _data slot fills the table for the slot of the same name, which QtTest then runs once per
// row. The checks need no instrument or window: text goes in and entries, decisions or messages
// come out. The last test applies the same parser to the real data file.
class TestCommandList : public QObject {
    Q_OBJECT
private slots:
    void parsesEntries_data();
    void parsesEntries();
    void commandBeforeTheFirstGroupIsRefused();
    void loadsMoreThanAHundredEntries();
    void rangeCheck_data();
    void rangeCheck();
    void runDecision_data();
    void runDecision();
    void rangeTextNamesTheRange();
    void shippedListHasTheVocabularyWithItsRanges();
};

// The three lists run in parallel, one element per expected entry, and the group counts as an
// entry too. Only the last entry's range is compared, so a row that tests a range puts its command
// last.
void TestCommandList::parsesEntries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<std::optional<CommandRange>>("lastRange");

    // Rows start from a group because the parser refuses a command that comes before the first
    // one.
    const QString group = QStringLiteral("1,Trigger,,trigger settings\r\n");
    // The line starting with an apostrophe yields no entry. In the last line the fields 0, 3 and 1
    // become minimum, maximum and the whole-number flag, giving {0, 3, true}.
    QTest::newRow("comment first") << "'number,command,hint,min,max,int,description\r\n" + group +
                                          "2,:TRIG:SOUR,:TRIG:SOUR n,0,3,1,source\r\n"
                                   << QStringList{"Trigger", ":TRIG:SOUR"} << QStringList{"", ":TRIG:SOUR n"}
                                   << QStringList{"trigger settings", "source"}
                                   << std::optional(CommandRange{0, 3, true});
    // A line with one comma makes no entry; the entries after it keep their own texts.
    QTest::newRow("too few commas") << group + "2,:TRIG:SLOP\r\n3,:TRIG:MOD,:TRIG:MOD n,mode\r\n"
                                    << QStringList{"Trigger", ":TRIG:MOD"} << QStringList{"", ":TRIG:MOD n"}
                                    << QStringList{"trigger settings", "mode"}
                                    << std::optional<CommandRange>();
    // With three fields the last is the description, not the hint, so the hint stays empty.
    QTest::newRow("three fields: no hint")
        << group + "2,:TRIG:MOD?,asks for the mode\r\n"
        << QStringList{"Trigger", ":TRIG:MOD?"} << QStringList{"", ""}
        << QStringList{"trigger settings", "asks for the mode"} << std::optional<CommandRange>();
    // The hint is field 3 and the description the text after the last comma, whatever lies between.
    QTest::newRow("fields between unused")
        << group + "2,:TRIG:MOD,hint,x,description\r\n"
        << QStringList{"Trigger", ":TRIG:MOD"} << QStringList{"", "hint"}
        << QStringList{"trigger settings", "description"} << std::optional<CommandRange>();
    // 1.2E1 is read as 12 and the flag 0 makes the range real. The extra field "spare" does not
    // shift the description, which is taken from the end of the line.
    QTest::newRow("real range, extra fields")
        << group + "2,:TRIG:LEV,h,-12,1.2E1,0,spare,level\r\n"
        << QStringList{"Trigger", ":TRIG:LEV"} << QStringList{"", "h"}
        << QStringList{"trigger settings", "level"} << std::optional(CommandRange{-12, 12, false});
    // The flag alone makes no range: without both limits the parameter is left unchecked.
    QTest::newRow("no number, no range")
        << group + "2,:TRIG:ADV:LEV,h,,,1,free text\r\n"
        << QStringList{"Trigger", ":TRIG:ADV:LEV"} << QStringList{"", "h"}
        << QStringList{"trigger settings", "free text"} << std::optional<CommandRange>();
    // A readable minimum does not help either; the command is kept, but it gets no range instead
    // of half of one.
    QTest::newRow("an unreadable maximum is no range")
        << group + "2,:TRIG:ADV:LEV,h,0,inf,1,d\r\n"
        << QStringList{"Trigger", ":TRIG:ADV:LEV"} << QStringList{"", "h"}
        << QStringList{"trigger settings", "d"} << std::optional<CommandRange>();
    // Blanks are part of the fields; LF and CR end lines too, and a last line needs no line end.
    QTest::newRow("fields as written, any line end")
        << "1, Trigger ,, settings \n\n2,:TRIG:MOD , hint ,mode \r3,:TRIG:SLOP,,slope"
        << QStringList{" Trigger ", ":TRIG:MOD ", ":TRIG:SLOP"} << QStringList{"", " hint ", ""}
        << QStringList{" settings ", "mode ", "slope"} << std::optional<CommandRange>();
}

void TestCommandList::parsesEntries() {
    QFETCH(QString, text);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, hints);
    QFETCH(QStringList, descriptions);
    QFETCH(std::optional<CommandRange>, lastRange);
    const QList<CommandEntry> entries = parseCommandList(text);
    // Gathering each column into its own list lets a failed comparison point to the column that is
    // wrong, and compares the number of entries as well.
    QStringList gotCommands, gotHints, gotDescriptions;
    for (const CommandEntry& e : entries) {
        gotCommands << e.command;
        gotHints << e.hint;
        gotDescriptions << e.description;
    }
    QCOMPARE(gotCommands, commands);
    QCOMPARE(gotHints, hints);
    QCOMPARE(gotDescriptions, descriptions);
    // first() must not be called on an empty list. The comparisons above return from the slot on a
    // mismatch, and each row expects at least two entries, so the list is not empty here.
    QVERIFY(entries.first().isGroup());
    for (qsizetype i = 1; i < entries.size(); ++i) QVERIFY(!entries[i].isGroup());
    QCOMPARE(entries.last().range, lastRange);
}

void TestCommandList::commandBeforeTheFirstGroupIsRefused() {
    try {
        parseCommandList(QStringLiteral("'comment\r\n1,:Run,,starts\r\n2,Acquisition,,group\r\n"));
        // Reached only if nothing was thrown; without it, a parser that accepted the text would
        // pass the test.
        QFAIL("a command before the first group was taken");
    } catch (const Failure& failure) {
        QCOMPARE(failure.description(),
                 QStringLiteral("line 2: the command \":Run\" comes before the first group"));
    }
}

void TestCommandList::loadsMoreThanAHundredEntries() {
    QString text;
    for (int g = 0; g < 30; ++g) {
        // arg() replaces both places of %1, so the number field and the name agree. The commands
        // below a group repeat its number, which the parser must accept.
        text += QStringLiteral("%1,Group %1,,group\r\n").arg(g);
        for (int c = 0; c < 10; ++c) text += QStringLiteral("%1,:G%1:C%2,,command %2\r\n").arg(g).arg(c);
    }
    const QList<CommandEntry> entries = parseCommandList(text);
    // 30 groups with 10 commands each give 30 x 11 = 330 entries, the last from g = 29 and c = 9.
    QCOMPARE(entries.size(), 330);
    QCOMPARE(entries.last().command, QStringLiteral(":G29:C9"));
    QCOMPARE(entries.last().description, QStringLiteral("command 9"));
}

// The rows fall into two sets: what a whole-number range takes, and what a real range takes.
// Several refused texts have a value that lies inside the limits, so it is their form that is
// being tested.
void TestCommandList::rangeCheck_data() {
    QTest::addColumn<CommandRange>("range");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<bool>("accepted");
    const CommandRange level{-12, 12, false};
    QTest::newRow("whole number inside") << kAverages << "6" << true;
    QTest::newRow("blanks around") << kAverages << " 3 " << true;
    QTest::newRow("above the maximum") << kAverages << "7" << false;
    // This row and the next two stand for 1, 0 and 1, all within 0 to 6, yet they are refused: a
    // whole-number range takes no point, sign or exponent.
    QTest::newRow("decimal point, whole-number range") << kAverages << "1.0" << false;
    QTest::newRow("minus sign, whole-number range") << kAverages << "-0" << false;
    QTest::newRow("exponent, whole-number range") << kAverages << "1E0" << false;
    QTest::newRow("not a number") << kAverages << "two" << false;
    QTest::newRow("empty") << kAverages << "" << false;
    // This is exactly the minimum, so the parsed text must compare equal to the 2e-3 in the range.
    QTest::newRow("scientific, real range") << kVoltsDiv << "2E-3" << true;
    QTest::newRow("below the minimum") << kVoltsDiv << "1E-3" << false;
    QTest::newRow("maximum itself") << kVoltsDiv << "5" << true;
    QTest::newRow("negative, real range") << level << "-12" << true;
    QTest::newRow("fraction, real range") << level << "-.5" << true;
    QTest::newRow("infinity") << level << "inf" << false;
    // NaN is neither below the minimum nor above the maximum, so a test written only as those two
    // comparisons would let it through.
    QTest::newRow("not a number word") << level << "nan" << false;
    // Blanks are allowed around a number, as in " 3 ", but not inside it.
    QTest::newRow("a number and more") << level << "1 2" << false;
    QTest::newRow("comma decimal") << level << "1,5" << false;
}

void TestCommandList::rangeCheck() {
    QFETCH(CommandRange, range);
    QFETCH(QString, parameter);
    QFETCH(bool, accepted);
    QCOMPARE(inRange(range, parameter), accepted);
}

void TestCommandList::runDecision_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<RunDecision>("decision");
    using K = RunDecision::Kind;
    // A default-constructed decision is what an empty box gives; no command and no range come with
    // it.
    QTest::newRow("empty box") << "" << RunDecision{};
    // The 9 is above the maximum of 6, but text ending in "?" is sent without looking at its
    // parameter.
    QTest::newRow("query, unchecked") << ":ACQ:AVER 9?" << RunDecision{K::Send, ":ACQ:AVER 9?", {}};
    // The command has a range, yet with no parameter there is nothing to check, so it is sent as
    // it stands.
    QTest::newRow("no parameter") << ":ACQ:AVER" << RunDecision{K::Send, ":ACQ:AVER", {}};
    QTest::newRow("in range") << ":ACQ:AVER 6" << RunDecision{K::Send, ":ACQ:AVER 6", {}};
    // A refusal carries the command without its parameter, together with the range that was
    // missed. A decision to send carries the whole text and no range.
    QTest::newRow("out of range") << ":ACQ:AVER 7" << RunDecision{K::Refuse, ":ACQ:AVER", kAverages};
    // The entry ":CHAN1:SCAL" is found despite the lower case and missing colon, and 10 exceeds
    // its maximum of 5. The decision keeps the spelling that was typed, not the one in the list.
    QTest::newRow("case and colon do not matter")
        << "chan1:scal 10" << RunDecision{K::Refuse, "chan1:scal", kVoltsDiv};
    QTest::newRow("no known range: as typed")
        << ":TRIG:ADV:EVEN any text" << RunDecision{K::Send, ":TRIG:ADV:EVEN any text", {}};
    QTest::newRow("not in the list: as typed") << "*RST now" << RunDecision{K::Send, "*RST now", {}};
}

void TestCommandList::runDecision() {
    QFETCH(QString, text);
    QFETCH(RunDecision, decision);
    const RunDecision got = decideRun(kList, text);
    QCOMPARE(int(got.kind), int(decision.kind));
    QCOMPARE(got.command, decision.command);
    // Compared for every row, so a decision to send must leave the range empty even when the
    // command has one.
    QCOMPARE(got.range, decision.range);
}

void TestCommandList::rangeTextNamesTheRange() {
    QCOMPARE(rangeText(kAverages), QStringLiteral("a whole number from 0 to 6"));
    // The minimum is written 2e-3 in the constant but must read 0.002 in the text, without an
    // exponent.
    QCOMPARE(rangeText(kVoltsDiv), QStringLiteral("a number from 0.002 to 5"));
}

void TestCommandList::shippedListHasTheVocabularyWithItsRanges() {
    const QByteArray bytes = wholefile::readBytes(QStringLiteral(VQ_SOURCE_DATA_DIR "/dso.cmd"), 1024 * 1024);
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison. Pure ASCII also makes the Latin-1 conversion below exact.
    for (const char byte : bytes) QVERIFY(uchar(byte) < 0x80);
    // Equal counts mean that each LF has a CR before it.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<CommandEntry> entries = parseCommandList(QString::fromLatin1(bytes));

    QStringList listed;
    // An index is used because a group has to look at the entry after it; a group at the very end
    // would head nothing and fails.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CommandEntry& e = entries[i];
        QVERIFY2(!e.description.isEmpty(), qPrintable(e.command));
        listed << e.command;
        // A group heads commands; "*IDN?" stands at the top level as a command of its own.
        if (e.isGroup() && e.command != QLatin1String("*IDN?"))
            QVERIFY2(i + 1 < entries.size() && !entries[i + 1].isGroup(), qPrintable(e.command));
        else
            QVERIFY2(!e.hint.isEmpty(), qPrintable(e.command));
    }
    // removeDuplicates() returns how many entries it dropped, so zero means that each command is
    // listed once.
    QCOMPARE(listed.removeDuplicates(), 0);
    for (const QString& command : vocabulary())
        QVERIFY2(listed.contains(command), qPrintable(command + QStringLiteral(" is not listed")));

    // The values the dialogs offer, as the instrument takes them.
    const std::pair<const char*, CommandRange> ranges[] = {
        {":CHAN2:COUP", {0, 2, true}},   {":CHAN1:INV", {0, 1, true}},
        {":TRIG:SOUR", {0, 3, true}},    {":TRIG:ADV:TYP", {0, 1, true}},
        {":ACQ:AVER", {0, 6, true}},     {":DISP:BRIG:GRAT", {25, 100, true}},
        {":TIM:SCAL", {2e-9, 5, false}}, {":CHAN1:OFFS", {-20, 20, false}},
        {":TRIG:LEV", {-12, 12, false}}, {":MEAS:SOUR", {1, 2, true}}};
    for (const auto& [command, range] : ranges) {
        const CommandEntry* e = findCommand(entries, QLatin1String(command));
        // The pointer is tested first, since findCommand gives null for an unknown name. An entry
        // without a range also fails, because an empty optional does not equal a range.
        QVERIFY2(e && e->range == range, command);
    }
    // The result is used without a null test. That holds because these four names are in
    // vocabulary(), and the loop above has already ended the test if one was not listed.
    for (const char* free : {":TRIG:ADV:EVEN", ":TRIG:ADV:LEV", ":TRIG:ADV:DEL", ":Run"})
        QVERIFY2(!findCommand(entries, QLatin1String(free))->range, free);
}

QTEST_GUILESS_MAIN(TestCommandList)
#include "test_command_list.moc"
