#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vq {

// The values a command's parameter may take.
struct CommandRange {
    double minimum = 0;
    double maximum = 0;
    bool integerOnly = false;
    bool operator==(const CommandRange&) const = default;
};

// One entry of the command list "dso.cmd": a line of comma-separated fields
// "number,command,hint,minimum,maximum,integer only,description". The
// command is the tree node's text; the description is the text after the
// last comma. With three fields the third is the description; the range
// fields count only when the minimum and the maximum are both numbers, and
// "1" as the third of them allows whole numbers only.
struct CommandEntry {
    QString command;
    QString hint;
    QString description;
    std::optional<CommandRange> range;
    // A command not beginning with ":" heads a group; the commands after it are its children.
    bool isGroup() const { return !command.startsWith(QLatin1Char(':')); }
    bool operator==(const CommandEntry&) const = default;
};

// The shipped list takes some kilobytes; a list is read up to this much at most.
inline constexpr qint64 kMaxCommandListBytes = 1024 * 1024;

// The entries of a command list's text, in order. Lines end with CR LF (LF
// or CR alone too); a line beginning with "'" is a comment, and a line with
// fewer than two commas makes no entry. Fields are taken exactly as written.
// A command before the first group raises vq::Failure naming its line.
QList<CommandEntry> parseCommandList(const QString& text);

// The entry of the command a command word names; case and a leading ":" do
// not matter, as they do not to the instrument. nullptr when none does.
const CommandEntry* findCommand(const QList<CommandEntry>& entries, const QString& word);

// Whether a parameter lies in the range: it must be a number (blanks around
// it aside), written with digits only for a whole-number range, and lie
// between the minimum and the maximum.
bool inRange(const CommandRange& range, const QString& parameter);

// "a whole number from 0 to 6", "a number from 0.002 to 5".
QString rangeText(const CommandRange& range);

// What the console does with the text of its command box.
struct RunDecision {
    enum class Kind { Nothing, Send, Refuse };
    Kind kind = Kind::Nothing;
    // Send: the text as typed. Refuse: the command word, without its parameter.
    QString command;
    CommandRange range;  // Refuse: the range the parameter missed
    bool operator==(const RunDecision&) const = default;
};

// A query (last character "?") and a command without a parameter are sent
// as typed; a parameter (the text after the first blank) of a command with a
// known range must lie in it, and one of a command without one is sent as typed.
RunDecision decideRun(const QList<CommandEntry>& entries, const QString& text);

// What a refused command is told with: "Out of range", then what the command
// takes (":ACQ:AVER takes a whole number from 0 to 6.").
inline const QString kOutOfRange = QStringLiteral("Out of range");
QString refusalDetail(const RunDecision& refused);

}  // namespace vq
