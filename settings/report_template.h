#pragma once

#include "settings/settings_table.h"

#include <QList>
#include <QString>

namespace vq {

// The status report template marks where filling starts with this; every
// "[" ... "]" after it is the slot of one value of the settings table.
inline const QString kReportMarker = QStringLiteral("(RS)");
// The line that introduces the values a template had no slot for.
inline const QString kReportIncomplete =
    QStringLiteral("The report template is incomplete; the values it has no slot for follow:");

// One value of the settings table in report order.
struct ReportValue {
    int column;
    int number;  // its place in the column, counted from 1
    QString text;
    bool operator==(const ReportValue&) const = default;
};

// Column 0's values, then column 1's, ... up to column 12; a column gives
// as many as its count says, and no more than its rows can hold.
QList<ReportValue> reportValues(const SettingsTable& table);

// A fresh copy of the template with each value inserted directly after the
// "[" of its slot, in order. Values left without a slot (no marker, too few
// slots, a "[" never closed) are listed after kReportIncomplete, one a line
// as "<column name> <number>: <value>", so the report shows every value.
QString fillReport(const QString& reportTemplate, const SettingsTable& table);

}  // namespace vq
