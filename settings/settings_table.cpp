/*
 * Stores the settings as one flat array of texts and builds the default table. Reads and writes
 * both go through a single index calculation that rejects positions outside the table. The
 * defaults are written through the same checked setter, with each column's count derived from its
 * value list.
 */
#include "settings/settings_table.h"

#include "platform/failure.h"

#include <QStringList>

namespace vq {

int SettingsTable::indexOf(int r, int c) {
    // Without this test a bad row could land in a neighbouring column: row 10 of column 0 has the
    // same flat index as row 0 of column 1.
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns)
        throw Failure(
            kProgramSource,
            QStringLiteral("Cell (%1, %2) lies outside the settings table of %3 rows and %4 columns")
                .arg(r)
                .arg(c)
                .arg(kRows)
                .arg(kColumns));
    // Columns lie one after another, so cell (3, 2) is element 2 * 10 + 3 = 23.
    return c * kRows + r;
}

const QString& SettingsTable::cell(int r, int c) const {
    return cells_[indexOf(r, c)];
}

void SettingsTable::setCell(int r, int c, const QString& text) {
    cells_[indexOf(r, c)] = text;
}

void SettingsTable::clear() {
    cells_.fill(QString());
}

bool wholeNumber(const QString& text, int& value) {
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok, 10);
    // On failure the caller's variable keeps the value it had.
    if (ok) value = parsed;
    return ok;
}

SettingsTable shippedDefaults() {
    // Name, then the values; the count row follows from the value list.
    static const QStringList columns[SettingsTable::kSavedColumns] = {
        {"RS232", "19200", "8", "1", "None", "2"},
        {"FreqMeasure", "0", "0", "0", "0", "0", "0", "0"},
        {"Ch1VMeasure", "1", "0", "0", "0", "0", "0", "0", "0"},
        {"Ch2VMeasure", "0", "0", "0", "0", "0", "0", "0", "0"},
        {"Ch1TMeasure", "1", "0", "0", "0", "0", "0", "0"},
        {"Ch2TMeasure", "0", "0", "0", "0", "0", "0", "0"},
        {"Acquire", "0", "0", "0"},
        {"Display", "50", "50", "0"},
        {"Trigger", "0", "1", "0", "1", "0", "0"},
        {"Channel1", "1", "0", "0", "1", "0"},
        {"Channel2", "0", "0", "0", "1", "0"},
        {"TrigAdvance", "0", "0", "1", "0", "0"},
        {"Language", "1"}};
    SettingsTable table;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        const QStringList& column = columns[c];
        table.setCell(0, c, column.first());
        // The name is not counted: "RS232" has six strings, so its count is 5.
        table.setCell(1, c, QString::number(column.size() - 1));
        // Row 1 holds the count, so list index i goes to row i + 1: "19200", at index 1, lands in
        // row 2.
        for (int i = 1; i < column.size(); ++i) table.setCell(i + 1, c, column[i]);
    }
    return table;
}

}  // namespace vq
