/*
 * Holds the texts of the trigger dialog's lists, turns instrument replies and table cells into
 * entry indexes, and writes the user's choices to the table. pickEntry tries the reply first and
 * the table cell second, both through entryIndex, and collects what went wrong as texts for the
 * caller. TrigChoices works in the other direction: its handlers store a choice in the table at
 * once, as text.
 */
#include "settings/trigger_choices.h"

#include "settings/command_headers.h"
#include "settings/reply_index.h"

namespace vq {

// Built on the first call and kept for the rest of the run, so callers may hold the reference.
// Reordering the entries would change what an index already stored in a table means.
const std::array<QStringList, 6>& trigListEntries() {
    static const std::array<QStringList, 6> entries{QStringList{"1", "2", "EXT", "Line"},
                                                    QStringList{"Auto Level", "Auto", "Normal", "Single"},
                                                    QStringList{"+", "-"},
                                                    QStringList{"AC", "DC"},
                                                    QStringList{"Off", "LF", "HF"},
                                                    QStringList{"Off", "On"}};
    return entries;
}

const std::array<QStringList, 2>& trigAdvListEntries() {
    // "Event " carries its trailing blank as designed.
    static const std::array<QStringList, 2> entries{QStringList{"TTL", "ECL", "USR"},
                                                    QStringList{"Time", "Event "}};
    return entries;
}

std::optional<int> entryIndex(const QString& text, int count) {
    const ReplyIndex read = replyIndex(text, count);
    if (read.kind != ReplyIndex::Kind::InRange) return std::nullopt;
    return read.index;
}

// With a count of 4, reply "7" and cell "1" give index 1 and one problem; reply "7" and cell "9"
// give index 0 and two problems.
EntryPick pickEntry(const std::optional<QString>& reply, const QString& query, const SettingsTable& table,
                    int row, int column, int count) {
    EntryPick pick;
    if (reply) {
        if (const auto index = entryIndex(*reply, count)) {
            pick.index = *index;
            return pick;
        }
        // Tells a number off the list from plain text: "7" is reported, "none" falls through to
        // the cell silently.
        bool number = false;
        reply->trimmed().toDouble(&number);
        if (number)
            pick.problems << QStringLiteral(
                                 "Reply \"%1\" to %2 names no entry of its list (0 to %3); the "
                                 "table's value is shown")
                                 .arg(*reply, query)
                                 .arg(count - 1);
    }
    const QString& cell = table.cell(row, column);
    if (const auto index = entryIndex(cell, count)) {
        pick.index = *index;
        return pick;
    }
    pick.problems << QStringLiteral(
                         "Cell (%1, %2) holds \"%3\", which names no entry of its list (0 to %4); "
                         "the first entry is shown")
                         .arg(row)
                         .arg(column)
                         .arg(cell)
                         .arg(count - 1);
    return pick;
}

TrigChoices::Frame TrigChoices::listChosen(int k, int index, const QString& text) {
    Frame frame = Frame::Keep;
    trigMode_ = 1;
    // List 1 alone shows or hides the Advance frame; a choice in another list returns Keep.
    if (k == 1) {
        const bool advance = text == kAdvanceText;
        trigMode_ = advance ? 2 : 1;
        frame = advance ? Frame::Show : Frame::Hide;
    }
    // The index is stored, not the entry's text: choosing entry 2 writes "2".
    table_.setCell(TrigCmd.rowOf(std::size_t(k)), TrigCmd.column, QString::number(index));
    return frame;
}

void TrigChoices::advListChosen(int j, int index) {
    table_.setCell(TrigAdvCmd.rowOf(std::size_t(j)), TrigAdvCmd.column, QString::number(index));
}

void TrigChoices::advTextChanged(int j, const QString& text) {
    // Entries 0 and 1 of the advanced command belong to the two lists, so text box 0 is stored as
    // entry 2. The text goes in unchecked, even when empty.
    table_.setCell(TrigAdvCmd.rowOf(std::size_t(j) + 2), TrigAdvCmd.column, text);
}

}  // namespace vq
