#include "settings/setup_file.h"

#include "link/error_log.h"
#include "platform/blanks.h"
#include "platform/failure.h"
#include "platform/text_file.h"

#include <QStringList>

#include <algorithm>

namespace vq {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Every line ends with CR LF, and the character a line starts with is
// skipped: the "R" of the first line, the LF of the previous line end for
// the others. Text after the last CR LF is not a line.
void storeLines(SettingsTable& table, const QString& text, const QString& path) {
    qsizetype from = 0;
    for (int line = 0;; ++line) {
        const qsizetype end = text.indexOf(kLineEnd, from);
        if (end < 0) return;
        const qsizetype start = from + 1;
        const QString content = start < end ? trimBlanks(text.mid(start, end - start)) : QString();
        const QStringList fields = content.split(QLatin1Char(','));
        try {
            for (int j = 0; j < fields.size(); ++j) table.setCell(j, line, fields[j]);
        } catch (const Failure& failure) {
            throw Failure(failure.source(),
                          QStringLiteral("%1, line %2: %3").arg(path, QString::number(line + 1), failure.description()),
                          failure.number());
        }
        from = end + 1;
    }
}

// Columns whose count is not the one the table layout gives, or whose value
// rows are empty.
QList<int> damagedColumns(const SettingsTable& table) {
    QList<int> damaged;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        int n = 0;
        bool sound = wholeNumber(table.cell(1, c), n) && n == kColumnCounts[c];
        for (int r = 2; sound && r <= n + 1; ++r) sound = !table.cell(r, c).trimmed().isEmpty();
        if (!sound) damaged.append(c);
    }
    return damaged;
}

}  // namespace

void LoadSetup(SettingsTable& table, const QString& path) {
    try {
        storeLines(table, textfile::read(path), path);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("LoadSetup : ") + failure.description(), failure.source());
    }
}

QString setupText(const SettingsTable& table) {
    QString text = QStringLiteral("R");
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        text += table.cell(0, c) + QLatin1Char(',') + table.cell(1, c);
        int n = 0;
        if (!wholeNumber(table.cell(1, c), n)) n = 0;
        // A count beyond the table's rows writes the values the table has.
        n = std::min(n, SettingsTable::kRows - 2);
        for (int r = 2; r <= n + 1; ++r) text += QLatin1Char(',') + table.cell(r, c);
        text += kLineEnd;
    }
    return text;
}

void SaveSetup(const SettingsTable& table, const QString& path) {
    if (path.isEmpty()) return;
    QStringList unsound;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        int n = 0;
        const QString& count = table.cell(1, c);
        if (!wholeNumber(count, n))
            unsound << QStringLiteral("column %1 has the count \"%2\", no values written").arg(c).arg(count);
        else if (n > SettingsTable::kRows - 2)
            unsound << QStringLiteral("column %1 has the count %2, only %3 values written")
                           .arg(c).arg(n).arg(SettingsTable::kRows - 2);
    }
    try {
        textfile::write(path, setupText(table));
    } catch (const Failure& failure) {
        LogError(QStringLiteral("SaveSetup : ") + failure.description(), failure.source());
        return;
    }
    if (!unsound.isEmpty())
        LogError(QStringLiteral("SaveSetup : %1: %2").arg(path, unsound.join(QStringLiteral("; "))));
}

void loadStartupSetup(SettingsTable& table, const QString& path) {
    const SettingsTable defaults = shippedDefaults();
    table = defaults;
    LoadSetup(table, path);
    const QList<int> damaged = damagedColumns(table);
    if (damaged.isEmpty()) return;
    QStringList names;
    for (int c : damaged) {
        for (int r = 0; r < SettingsTable::kRows; ++r) table.setCell(r, c, defaults.cell(r, c));
        names << QString::number(c);
    }
    LogError(QStringLiteral("LoadSetup : %1: columns %2 lacked their values and were restored from the "
                            "built-in defaults")
                 .arg(path, names.join(QStringLiteral(", "))));
}

}  // namespace vq
