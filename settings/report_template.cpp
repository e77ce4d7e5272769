#include "settings/report_template.h"

#include <algorithm>

namespace vq {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kFirstValueRow = 2;

// The count a column claims, bounded by the rows the table has for values.
int valueCount(const SettingsTable& table, int column) {
    int n = 0;
    if (!wholeNumber(table.cell(1, column), n)) return 0;
    return std::clamp(n, 0, SettingsTable::kRows - kFirstValueRow);
}

QString plainLine(const SettingsTable& table, const ReportValue& value) {
    QString name = table.cell(0, value.column).trimmed();
    if (name.isEmpty()) name = QStringLiteral("Column %1").arg(value.column);
    return QStringLiteral("%1 %2: %3").arg(name).arg(value.number).arg(value.text);
}

}  // namespace

QList<ReportValue> reportValues(const SettingsTable& table) {
    QList<ReportValue> values;
    for (int c = 0; c < SettingsTable::kSavedColumns; ++c) {
        const int n = valueCount(table, c);
        for (int j = 0; j < n; ++j) values.append({c, j + 1, table.cell(j + kFirstValueRow, c)});
    }
    return values;
}

QString fillReport(const QString& reportTemplate, const SettingsTable& table) {
    const QList<ReportValue> values = reportValues(table);
    QString report = reportTemplate;
    qsizetype filled = 0;
    qsizetype at = report.indexOf(kReportMarker);
    // Each slot is searched after the previous one's "]", so the loop moves
    // forward only and a value holding brackets never opens a slot.
    while (at >= 0 && filled < values.size()) {
        const qsizetype open = report.indexOf(QLatin1Char('['), at);
        const qsizetype close = open < 0 ? -1 : report.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) break;
        const QString& text = values[filled++].text;
        report.insert(open + 1, text);
        at = close + text.size() + 1;
    }
    if (filled == values.size()) return report;
    // One blank line sets the plain list apart from what the template gave.
    if (!report.isEmpty()) report += report.endsWith(QLatin1Char('\n')) ? kLineEnd : kLineEnd + kLineEnd;
    report += kReportIncomplete + kLineEnd;
    for (qsizetype i = filled; i < values.size(); ++i) report += plainLine(table, values[i]) + kLineEnd;
    return report;
}

}  // namespace vq
