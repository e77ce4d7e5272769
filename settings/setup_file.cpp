#include "settings/setup_file.h"

#include "link/error_log.h"
#include "platform/blanks.h"
#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vq {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kAdvancedTriggerColumn = 11;
constexpr int kSerialColumn = 0;

// A hand-edited file may end its lines with LF or CR alone: both count as CR LF.
QString withCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += kLineEnd;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n')) {
            out += kLineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

// Every line ends with CR LF, and the character a line starts with is
// skipped: the "R" of the first line, the LF of the previous line end for
// the others. Text after the last CR LF is not a line. `fieldCounts`, when
// given, gets how many fields of each line were stored, also when a line fails.
void storeLines(SettingsTable& table, const QString& crlfText, const QString& path,
                QList<int>* fieldCounts = nullptr) {
    qsizetype from = 0;
    for (int line = 0;; ++line) {
        const qsizetype end = crlfText.indexOf(kLineEnd, from);
        if (end < 0) return;
        const qsizetype start = from + 1;
        const QString content = start < end ? trimBlanks(crlfText.mid(start, end - start)) : QString();
        const QStringList fields = content.split(QLatin1Char(','));
        int stored = 0;
        try {
            for (; stored < fields.size(); ++stored) table.setCell(stored, line, fields[stored]);
        } catch (const Failure& failure) {
            if (fieldCounts) *fieldCounts << stored;
            throw Failure(
                failure.source(),
                QStringLiteral("%1, line %2: %3").arg(path, QString::number(line + 1), failure.description()),
                failure.number());
        }
        if (fieldCounts) *fieldCounts << stored;
        from = end + 1;
    }
}

// Whether a value the file gave can stand: the advanced trigger's three
// texts may be anything, even empty; the serial settings are texts that
// must not be empty; every other value is a list index, flag or number.
bool soundValue(int row, int column, const QString& text) {
    if (column == kAdvancedTriggerColumn && row >= 4) return true;
    if (column == kSerialColumn) return !text.trimmed().isEmpty();
    int number = 0;
    return wholeNumber(text, number);
}

QString cellName(int row, int column) {
    return QStringLiteral("(%1, %2)").arg(row).arg(column);
}

// The defaults with every sound cell of the loaded file over them; the cells
// that had to come from the defaults are listed in `restored`.
SettingsTable merged(const SettingsTable& loaded, const QList<int>& fieldCounts, QStringList& restored) {
    SettingsTable table = shippedDefaults();
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        const int present = c < fieldCounts.size() ? fieldCounts[c] : 0;
        if (present == 0) {
            restored << QStringLiteral("column %1").arg(c);
            continue;
        }
        table.setCell(0, c, loaded.cell(0, c));
        int count = 0;
        if (!(present > 1 && wholeNumber(loaded.cell(1, c), count) && count == kColumnCounts[c]))
            restored << cellName(1, c);
        for (int r = 2; r < std::min(present, int(SettingsTable::kRows)); ++r) {
            const bool layoutRow = r <= kColumnCounts[c] + 1;
            if (!layoutRow || soundValue(r, c, loaded.cell(r, c)))
                table.setCell(r, c, loaded.cell(r, c));
            else
                restored << cellName(r, c);
        }
        for (int r = std::max(present, 2); r <= kColumnCounts[c] + 1; ++r) restored << cellName(r, c);
    }
    return table;
}

}  // namespace

bool LoadSetup(SettingsTable& table, const QString& path, QString* failure) {
    try {
        storeLines(table, withCrLf(wholefile::read(path, kMaxSetupBytes)), path);
        return true;
    } catch (const Failure& f) {
        LogNotice(QStringLiteral("LoadSetup : ") + f.description(), f.source());
        if (failure) *failure = f.description();
        return false;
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

bool SaveSetup(const SettingsTable& table, const QString& path, Links links, wholefile::Encoding encoding,
               QString* failure) {
    if (path.isEmpty()) return false;
    QStringList unsound;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        int n = 0;
        const QString& count = table.cell(1, c);
        if (!wholeNumber(count, n))
            unsound << QStringLiteral("column %1 has the count \"%2\", no values written").arg(c).arg(count);
        else if (n > SettingsTable::kRows - 2)
            unsound << QStringLiteral("column %1 has the count %2, only %3 values written")
                           .arg(c)
                           .arg(n)
                           .arg(SettingsTable::kRows - 2);
    }
    try {
        wholefile::write(path, setupText(table), links, encoding);
    } catch (const Failure& f) {
        LogError(QStringLiteral("SaveSetup : ") + f.description(), f.source());
        if (failure) *failure = f.description();
        return false;
    }
    if (!unsound.isEmpty())
        LogError(QStringLiteral("SaveSetup : %1: %2").arg(path, unsound.join(QStringLiteral("; "))));
    return true;
}

StartupSetup loadStartupSetup(SettingsTable& table, const QString& path) {
    table = shippedDefaults();
    StartupSetup found;
    QByteArray bytes;
    try {
        bytes = wholefile::readBytes(path, kMaxSetupBytes);
    } catch (const Failure& failure) {
        QString kept;
        // Too long to copy: the file itself is moved aside, so the next save does not replace it.
        if (failure.number() == Failure::kTooLarge) {
            found.keptAs = path + QStringLiteral(".bad");
            kept = std::rename(QFile::encodeName(path).constData(),
                               QFile::encodeName(found.keptAs).constData()) == 0
                       ? QStringLiteral("; the file is kept as %1").arg(QFileInfo(found.keptAs).fileName())
                       : QStringLiteral("; it could not be kept aside: %1").arg(qt_error_string(errno));
            if (!QFileInfo::exists(found.keptAs)) found.keptAs.clear();
        }
        LogError(QStringLiteral("LoadSetup : ") + failure.description() +
                     QStringLiteral("; the built-in settings are used") + kept,
                 failure.source());
        return found;
    }
    const wholefile::Content content = wholefile::decode(bytes);
    found.encoding = content.encoding;

    SettingsTable loaded;
    loaded.clear();
    QList<int> fieldCounts;
    QStringList problems;
    try {
        storeLines(loaded, withCrLf(content.text), path, &fieldCounts);
    } catch (const Failure& failure) {
        problems << failure.description();  // what was stored before it still counts
    }
    // A line after the last column is no setting; any that is not blank is kept with the file.
    for (int line = SettingsTable::kSavedColumns; line < fieldCounts.size(); ++line) {
        const bool blank =
            fieldCounts[line] == 0 ||
            (fieldCounts[line] == 1 && line < SettingsTable::kColumns && loaded.cell(0, line).isEmpty());
        if (!blank) {
            problems
                << QStringLiteral("the lines after line %1 are not read").arg(SettingsTable::kSavedColumns);
            break;
        }
    }
    QStringList restored;
    table = merged(loaded, fieldCounts, restored);
    if (problems.isEmpty() && restored.isEmpty()) return found;

    found.keptAs = path + QStringLiteral(".bad");
    QString kept = QStringLiteral("the file as it was is kept as %1").arg(QFileInfo(found.keptAs).fileName());
    try {
        wholefile::writeBytes(found.keptAs, bytes, Links::Replace);
    } catch (const Failure& failure) {
        found.keptAs.clear();
        kept = QStringLiteral("it could not be kept aside: ") + failure.description();
    }
    if (!restored.isEmpty())
        problems << restored.join(QStringLiteral(", ")) +
                        QStringLiteral(" missing or malformed, restored from the built-in defaults");
    LogError(QStringLiteral("LoadSetup : %1: %2; %3").arg(path, problems.join(QStringLiteral("; ")), kept));
    return found;
}

}  // namespace vq
