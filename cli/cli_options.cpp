/*
 * Turns the program's argument list into a command with its options and words, or into one message
 * saying what is wrong with it. parseCommandLine lets Qt split the arguments, then runs three
 * checks in order: checkCommand for the options the command takes, takeValues for their values,
 * checkWords for what the command needs. Each check answers with an empty string when content, and
 * the first message ends the run, so later checks build on what earlier ones have refused or
 * normalised. Nothing is printed or opened here; errors and the help and version requests go back
 * to the caller. The duration, size and time parsers answer nullopt for text they do not accept.
 */
#include "cli/cli_options.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>

namespace vq::cli {
namespace {

// usageText() decodes this as Latin-1, so the text must stay plain ASCII: a UTF-8 dash or accent
// would come out as several wrong characters. A closing parenthesis directly followed by a double
// quote would end the raw string early. The options named here are declared in parseCommandLine
// and allowed per command in kCommandOptions, so the three change together.
const char kUsage[] = R"(Usage: vq410-cli [LINE OPTIONS] COMMAND [ARGUMENTS]
Talks to a VELNOR VQ-410 through the same core as the vq410 window, reading
the same program folder (setup default.dso, command list dso.cmd, error log
dso.err) unless --home names another.

Commands:
  state                      read the instrument back as Connect does and print
                             its channels, scales, offsets, time base and trigger
  capture [-n N | --for DURATION] [-o FILE] [--format csv|inf] [--channel C]
                             N waveform blocks (1 unless given) or those that
                             arrive for DURATION; csv (the default) is the
                             Export Waveform table, one file, the blocks one after
                             another with an empty line between two; inf writes
                             the description and data files the Load browser
                             loads, FILE-0001.inf and so on when more than one
                             block can come; -o - (the default for csv) writes
                             to standard output
  measure [--channel C] [ITEM...]
                             the instrument's automatic measurements, one line
                             each: Vpp Vamp Vavg Vrms Vhi Vlo Vmax Vmin Freq
                             Period Risetime Falltime PWidth NWidth DutyCycle
                             (or the query's word: VPP, FREQ, PDUT ...); without
                             an ITEM those the setup selects (Setup > Measure)
  send TEXT                  one command or query, checked against the ranges of
                             the command list as the console checks it; a query
                             prints its reply (quote a command with a value:
                             send ':TRIG:LEV -1')
  record -o FILE [--for DURATION] [--max-size SIZE] [--channel C]
                             records every block to a recording (.vqrec) until
                             Ctrl+C, DURATION, or the recording with its log
                             taking SIZE
  export RECORDING [--from T] [--to T] -o FILE
                             the blocks of a recording that arrived from T to T
                             (its first and last block unless given), as capture
                             writes them; T is a UTC time ("2027-01-04T10:00:00Z")
                             or a duration after the first block ("90s")

Line options (without them, the setup's RS-232 settings):
  --port P                   a COM port number, a device path, rfc2217://HOST:PORT
                             or tcp://HOST:PORT, as the RS-232 dialog takes it
  --baud N                   the speed in baud
  --data-bits 7|8            --stop-bits 1|2            --parity none|odd|even

Other options:
  --rate tick|line           capture and record: a block at every 1200 ms tick
                             (the default), or as fast as the line allows
  --channel 1|2|both         the channels to read (1 unless given)
  --json                     results as one JSON object on standard output
  --home DIR                 the program folder (else VQ410_HOME, else as vq410)
  --help                     this text
  --version                  the program's version

DURATION is 90, 90s, 250ms, 5m, 1h30m or 2d; SIZE is bytes, or 64k, 10M, 1G.
Results go to standard output, messages to standard error, progress to
standard error when it is a terminal. Ctrl+C or SIGTERM ends a command
cleanly: the front panel is handed back, a recording is closed whole (record
then exits with 0), what a capture took so far is written whole.

Exit status:
  0  done
  1  anything else went wrong (the error log says what)
  2  the command line is wrong, or the command sent is out of range
  3  the line cannot be opened
  4  the instrument does not answer
  5  the line broke
  6  an output file cannot be written
  7  an input file cannot be read (a recording, the command list)
  130, 143  ended by Ctrl+C or SIGTERM before the command's end
)";

// What each command may be given besides the line options.
const std::map<QString, QSet<QString>> kCommandOptions{
    {QStringLiteral("state"), {}},
    {QStringLiteral("capture"),
     {QStringLiteral("n"), QStringLiteral("for"), QStringLiteral("o"), QStringLiteral("format"),
      QStringLiteral("channel"), QStringLiteral("rate")}},
    {QStringLiteral("measure"), {QStringLiteral("channel")}},
    {QStringLiteral("send"), {}},
    {QStringLiteral("record"),
     {QStringLiteral("o"), QStringLiteral("for"), QStringLiteral("max-size"), QStringLiteral("channel"),
      QStringLiteral("rate")}},
    {QStringLiteral("export"), {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("o")}},
};

// Options every command that talks to the instrument takes; export talks to none.
const QStringList kLineOptions{QStringLiteral("port"), QStringLiteral("baud"), QStringLiteral("data-bits"),
                               QStringLiteral("stop-bits"), QStringLiteral("parity")};

// Ignores case and outer blanks, but returns the spelling in the list, not the one typed: " EVEN "
// gives "Even". Callers can therefore compare the result exactly and store it as it is.
std::optional<QString> pick(const QString& text, const QStringList& choices) {
    for (const QString& choice : choices)
        if (text.trimmed().compare(choice, Qt::CaseInsensitive) == 0) return choice;
    return std::nullopt;
}

// Returns an empty string when the command exists and takes every option given, else the message
// for the first that does not fit. An option left out of kCommandOptions is refused even though
// the parser knows it.
QString checkCommand(const QCommandLineParser& parser, const QString& command) {
    const auto allowed = kCommandOptions.find(command);
    if (allowed == kCommandOptions.end()) return QStringLiteral("no command \"%1\"").arg(command);
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("json") || name == QLatin1String("home")) continue;
        // optionNames() lists names as the user typed them, so the long spellings are folded into
        // the short ones the table holds. Without this "capture --count 3" would be refused;
        // another alias declared in parseCommandLine needs its line here too.
        const QString canonical = name == QLatin1String("count")    ? QStringLiteral("n")
                                  : name == QLatin1String("output") ? QStringLiteral("o")
                                                                    : name;
        if (allowed->second.contains(canonical)) continue;
        // The recording is already on disk, so "export --baud 9600" falls through to the message
        // below, while "state --baud 9600" passes.
        if (command != QLatin1String("export") && kLineOptions.contains(canonical)) continue;
        const QString dashes = canonical.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return QStringLiteral("%1 takes no %2%3").arg(command, dashes, canonical);
    }
    return {};
}

// Copies the values into `o`, converting and checking on the way, and stops at the first bad one.
// `o` is then only partly filled, so the returned message has to be looked at before the options
// are used.
QString takeValues(const QCommandLineParser& parser, CliOptions& o) {
    // The names must be ones parseCommandLine declares; for any other, Qt only logs a warning and
    // answers empty or false. An option that was not given also yields an empty string, which is
    // what home, output, from and to then hold.
    const auto value = [&](const char* name) { return parser.value(QString::fromLatin1(name)); };
    const auto isSet = [&](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    if (isSet("port")) {
        if (value("port").trimmed().isEmpty()) return QStringLiteral("--port names no line");
        o.port = value("port");
    }
    if (isSet("baud")) o.baud = value("baud");
    // The assignment inside the condition both stores the choice and tests it: "--data-bits 9"
    // leaves nullopt behind and returns the message. Stop bits, parity, --for and --max-size work
    // the same way.
    if (isSet("data-bits") && !(o.dataBits = pick(value("data-bits"), {"7", "8"})))
        return QStringLiteral("--data-bits %1: 7 or 8").arg(value("data-bits"));
    if (isSet("stop-bits") && !(o.stopBits = pick(value("stop-bits"), {"1", "2"})))
        return QStringLiteral("--stop-bits %1: 1 or 2").arg(value("stop-bits"));
    if (isSet("parity") && !(o.parity = pick(value("parity"), {"None", "Odd", "Even"})))
        return QStringLiteral("--parity %1: none, odd or even").arg(value("parity"));
    o.home = value("home");
    o.json = isSet("json");
    if (isSet("rate")) {
        const auto rate = pick(value("rate"), {"tick", "line"});
        if (!rate) return QStringLiteral("--rate %1: tick or line").arg(value("rate"));
        // pick() has let only the two words through, so whatever is not "line" is "tick". Without
        // --rate the pace keeps the value CliOptions starts with.
        o.pace = *rate == QLatin1String("line") ? AcquisitionPace::Line : AcquisitionPace::Tick;
    }
    // This is also true for --count, since both names belong to one option. toInt fails on
    // trailing letters and on numbers too large for an int, so "3x" is refused, not read as 3.
    if (isSet("n")) {
        bool ok = false;
        const int n = value("n").toInt(&ok);
        if (!ok || n < 1) return QStringLiteral("-n %1: a number of blocks, 1 or more").arg(value("n"));
        o.count = n;
    }
    if (isSet("for") && !(o.forMs = parseDuration(value("for"))))
        return QStringLiteral("--for %1 is no duration (90s, 5m, 1h30m)").arg(value("for"));
    // forMs is tested for holding a value, not for being above zero, so "-n 3 --for 0" is refused
    // like any other pair.
    if (o.count && o.forMs) return QStringLiteral("-n and --for cannot be given together");
    o.output = value("o");
    if (isSet("format")) {
        const auto format = pick(value("format"), {"csv", "inf"});
        if (!format) return QStringLiteral("--format %1: csv or inf").arg(value("format"));
        o.format = *format;
    }
    if (isSet("channel")) {
        const auto channel = pick(value("channel"), {"1", "2", "both"});
        if (!channel) return QStringLiteral("--channel %1: 1, 2 or both").arg(value("channel"));
        // Each flag is the denial of the other channel's word: "1" gives {true, false}, "2" gives
        // {false, true} and "both" gives {true, true}. channelsGiven lets the caller tell an
        // explicit "--channel 1" from no option at all.
        o.channels = {*channel != QLatin1String("2"), *channel != QLatin1String("1")};
        o.channelsGiven = true;
    }
    if (isSet("max-size") && !(o.maxBytes = parseSize(value("max-size"))))
        return QStringLiteral("--max-size %1 is no size (64k, 10M, 1G)").arg(value("max-size"));
    // Both ends stay unchecked text here: a duration in them counts from the recording's first
    // block, whose time the command line does not tell. parseTimePoint takes that time as its
    // second argument.
    o.from = value("from");
    o.to = value("to");
    return {};
}

// What each command needs of its words and options.
QString checkWords(const CliOptions& o) {
    // Relies on the checks before it: --output and --format have been refused for commands that do
    // not take them, and the format is already in lower case, so exact comparisons are enough.
    const QString& c = o.command;
    if ((c == QLatin1String("state") || c == QLatin1String("capture") || c == QLatin1String("record")) &&
        !o.words.isEmpty())
        return QStringLiteral("%1 takes no argument \"%2\"").arg(c, o.words.join(QLatin1Char(' ')));
    // The words are joined before the test, so an argument that is empty or only blanks is refused
    // as well as a missing one.
    if (c == QLatin1String("send") && o.words.join(QLatin1Char(' ')).trimmed().isEmpty())
        return QStringLiteral("send needs the command to send");
    if (c == QLatin1String("export") && o.words.size() != 1)
        return QStringLiteral("export needs one recording");
    if ((c == QLatin1String("record") || c == QLatin1String("export")) && o.output.isEmpty())
        return QStringLiteral("%1 needs -o FILE").arg(c);
    if (c == QLatin1String("record") && o.output == QLatin1String("-"))
        return QStringLiteral("record writes a file, not standard output");
    if (c == QLatin1String("capture") && o.format == QLatin1String("inf") &&
        (o.output.isEmpty() || o.output == QLatin1String("-")))
        return QStringLiteral("--format inf writes two files a block: give -o FILE");
    // An empty output means standard output for capture alone; record and export have been turned
    // away above without a file. So "capture --json" is refused, while "state --json" passes
    // because it has no data stream beside the JSON.
    const bool dataToStandardOutput =
        o.output == QLatin1String("-") || (c == QLatin1String("capture") && o.output.isEmpty());
    if (o.json && dataToStandardOutput)
        return QStringLiteral("--json and the data would both go to standard output: give -o FILE");
    return {};
}

}  // namespace

// The first argument must be the program's own name, which Qt skips; a list without it would lose
// its first real word. When `error` is set, the options may be filled only in part.
ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // One dash reads like two, so "-baud 9600" equals "--baud 9600". "-n 5" works because n is
    // itself a declared name, but a joined "-n5" is looked up as an option called n5 and refused.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Options after the command belong to the command line as a whole.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // The value's name is what makes Qt expect a value after the option; those declared without
    // one, such as json, are plain switches. The description stays empty because the help text is
    // kUsage, not Qt's own.
    const auto valued = [](QStringList names, const char* value) {
        return QCommandLineOption(names, QString(), QString::fromLatin1(value));
    };
    parser.addOptions(
        {QCommandLineOption(QStringLiteral("help")), QCommandLineOption(QStringLiteral("version")),
         QCommandLineOption(QStringLiteral("json")), valued({QStringLiteral("port")}, "P"),
         valued({QStringLiteral("baud")}, "N"), valued({QStringLiteral("data-bits")}, "BITS"),
         valued({QStringLiteral("stop-bits")}, "BITS"), valued({QStringLiteral("parity")}, "PARITY"),
         valued({QStringLiteral("home")}, "DIR"), valued({QStringLiteral("rate")}, "RATE"),
         valued({QStringLiteral("n"), QStringLiteral("count")}, "N"),
         valued({QStringLiteral("for")}, "DURATION"),
         valued({QStringLiteral("o"), QStringLiteral("output")}, "FILE"),
         valued({QStringLiteral("format")}, "FORMAT"), valued({QStringLiteral("channel")}, "C"),
         valued({QStringLiteral("max-size")}, "SIZE"), valued({QStringLiteral("from")}, "T"),
         valued({QStringLiteral("to")}, "T")});
    ParsedCommandLine parsed;
    // parse(), unlike process(), neither prints nor exits, so an unknown option or a missing value
    // comes back as text for the caller to report.
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    parsed.help = parser.isSet(QStringLiteral("help"));
    parsed.version = parser.isSet(QStringLiteral("version"));
    // Leaves before any command is looked for, so "--help" needs none and is answered even beside
    // a misspelt one. An option the parser does not know still wins over it, having returned
    // above.
    if (parsed.help || parsed.version) return parsed;
    QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        parsed.error = QStringLiteral("no command given");
        return parsed;
    }
    CliOptions& o = parsed.options;
    o.command = words.takeFirst();
    o.words = words;
    parsed.error = checkCommand(parser, o.command);
    if (parsed.error.isEmpty()) parsed.error = takeValues(parser, o);
    if (parsed.error.isEmpty()) parsed.error = checkWords(o);
    return parsed;
}

QString usageText() {
    return QString::fromLatin1(kUsage);
}

// `whole` accepts or refuses the text and `part` then walks its pieces, because a repeated group
// keeps only its last match. "1h30m" adds 3600000 and 1800000 to 5400000 ms; a number without a
// unit counts as seconds, so "1m30" is 90000 ms. Signs and inner blanks are refused.
std::optional<qint64> parseDuration(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^(\\d+(\\.\\d+)?(ms|s|m|h|d)?)+$"));
    // "ms" has to stand before "m" in the alternatives: the other way round "250ms" would match as
    // "250m" and count as 250 minutes, the "s" being skipped.
    static const QRegularExpression part(QStringLiteral("(\\d+(?:\\.\\d+)?)(ms|s|m|h|d)?"));
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || !whole.match(t).hasMatch()) return std::nullopt;
    static const std::map<QString, double> unitMs{
        {QString(), 1000.0},         {QStringLiteral("ms"), 1.0},   {QStringLiteral("s"), 1000.0},
        {QStringLiteral("m"), 60e3}, {QStringLiteral("h"), 3600e3}, {QStringLiteral("d"), 86400e3}};
    double ms = 0;
    for (const QRegularExpressionMatch& m : part.globalMatch(t))
        ms += m.captured(1).toDouble() * unitMs.at(m.captured(2));
    // A century is more than any recording lasts, and keeps the sums far from overflowing.
    if (!std::isfinite(ms) || ms > 100.0 * 365 * 86400e3) return std::nullopt;
    // The limit above is about 3.15e12 ms, far inside qint64, so the rounding cannot overflow.
    return qint64(std::llround(ms));
}

// A unit letter multiplies by a power of 1024 in either case, and a "B" or "iB" after it changes
// nothing: "64k", "64 KB" and "64KiB" are all 65536.
std::optional<qint64> parseSize(const QString& text) {
    static const QRegularExpression size(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*([kmgt]?)(i?b)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = size.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int power = QStringLiteral("kmgt").indexOf(m.captured(2).toLower()) + 1;
    const double bytes = m.captured(1).toDouble() * std::pow(1024.0, power);
    // Written as a negated comparison so that a NaN is refused too. The upper bound stays below
    // the largest qint64, about 9.2e18, which keeps the conversion below defined; that conversion
    // drops any fraction of a byte.
    if (!(bytes >= 1) || bytes > 1e18) return std::nullopt;
    return qint64(bytes);
}

// Gives milliseconds since the epoch, as firstMs must be. A duration is tried first, so with
// firstMs 1000000 "90s" gives 1090000, and a bare "2027" means 2027 seconds after the first block,
// not a year. Full dates contain dashes, which no duration has, and so reach the ISO reading.
std::optional<qint64> parseTimePoint(const QString& text, qint64 firstMs) {
    if (const auto after = parseDuration(text)) return firstMs + *after;
    QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid()) return std::nullopt;
    // A time without its offset is UTC, as the recording's times are.
    if (when.timeSpec() == Qt::LocalTime) when.setTimeSpec(Qt::UTC);
    // A time written with an offset keeps it and is converted here: 12:00:00+02:00 becomes the
    // same instant as 10:00:00Z.
    return when.toMSecsSinceEpoch();
}

}  // namespace vq::cli
