/*
 * Turns the text of a command list into entries and judges typed commands against them. Parsing
 * yields one flat sequence in which a group stands ahead of its commands. A typed line is split at
 * its first blank, the word is looked up in that sequence and the rest compared with the entry's
 * range. Only a parameter that misses a known range is refused, so a command the list does not
 * hold still goes out.
 */
#include "link/command_list.h"

#include "platform/failure.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace vq {
namespace {

// Decimal and scientific notation; no locale, no "inf" or "nan".
std::optional<double> number(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    // "1e999" fits the pattern but overflows a double, so the conversion's own result is checked
    // too.
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QStringList linesOf(const QString& text) {
    // CR LF stands first among the alternatives so that it counts as one line end. Taken as two,
    // it would add an empty line after each line and shift the line number parseCommandList
    // reports.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\n|\\r"));
    QStringList lines = text.split(lineEnd);
    // A final line end opens no further line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<CommandRange> rangeOf(const QStringList& fields) {
    // Between the hint (field 3) and the description (the last field).
    if (fields.size() < 7) return std::nullopt;
    const std::optional<double> minimum = number(fields[3]);
    const std::optional<double> maximum = number(fields[4]);
    // One unreadable bound drops the whole range, and decideRun then lets any parameter of that
    // command through.
    if (!minimum || !maximum) return std::nullopt;
    return CommandRange{*minimum, *maximum, fields[5] == QLatin1String("1")};
}

QString normalised(const QString& command) {
    return (command.startsWith(QLatin1Char(':')) ? command.mid(1) : command).toUpper();
}

}  // namespace

QList<CommandEntry> parseCommandList(const QString& text) {
    QList<CommandEntry> entries;
    bool inGroup = false;
    const QStringList lines = linesOf(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.startsWith(QLatin1Char('\''))) continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 3) continue;
        CommandEntry entry;
        entry.command = fields[1];
        entry.description = fields.last();
        if (fields.size() > 3) entry.hint = fields[2];
        entry.range = rangeOf(fields);
        // Once set, inGroup stays set, so only commands ahead of the first group raise. The
        // failure gives up the whole list; n + 1 counts comments and skipped lines too, matching
        // the line in the file.
        if (entry.isGroup())
            inGroup = true;
        else if (!inGroup)
            throw Failure(kProgramSource,
                          QStringLiteral("line %1: the command \"%2\" comes before the first group")
                              .arg(n + 1)
                              .arg(entry.command));
        entries.append(entry);
    }
    return entries;
}

// The result points into `entries` and is good only while that list lives unchanged. Of duplicates
// the first wins.
const CommandEntry* findCommand(const QList<CommandEntry>& entries, const QString& word) {
    const QString wanted = normalised(word);
    for (const CommandEntry& entry : entries)
        if (normalised(entry.command) == wanted) return &entry;
    return nullptr;
}

bool inRange(const CommandRange& range, const QString& parameter) {
    const std::optional<double> value = number(parameter);
    if (!value) return false;
    // "3.0" and "+3" are numbers within 0 to 6, yet a whole-number range turns them down here.
    if (range.integerOnly) {
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        if (!digits.match(parameter.trimmed()).hasMatch()) return false;
    }
    return *value >= range.minimum && *value <= range.maximum;
}

QString rangeText(const CommandRange& range) {
    return QStringLiteral("%1 from %2 to %3")
        .arg(range.integerOnly ? QStringLiteral("a whole number") : QStringLiteral("a number"))
        .arg(range.minimum, 0, 'g', 12)
        .arg(range.maximum, 0, 'g', 12);
}

RunDecision decideRun(const QList<CommandEntry>& entries, const QString& text) {
    if (text.isEmpty()) return {};
    const RunDecision send{RunDecision::Kind::Send, text, {}};
    if (text.endsWith(QLatin1Char('?'))) return send;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) return send;
    const QString word = text.left(blank);
    const CommandEntry* entry = findCommand(entries, word);
    // With a range of 0 to 6, ":ACQ:AVER 9" gives the word ":ACQ:AVER" and the parameter "9",
    // which is refused; "6" is sent, as both bounds belong to the range.
    if (!entry || !entry->range || inRange(*entry->range, text.mid(blank + 1))) return send;
    return {RunDecision::Kind::Refuse, word, *entry->range};
}

QString refusalDetail(const RunDecision& refused) {
    // Both places are filled in one call, so a "%2" typed within the command word is not taken for
    // a placeholder.
    return QStringLiteral("%1 takes %2.").arg(refused.command, rangeText(refused.range));
}

}  // namespace vq
