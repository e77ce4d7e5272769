/*
 * Translates named settings into cells of the settings table and back, so that callers need no row
 * or column numbers. The measurement functions share one helper that checks channel and item
 * before a cell is touched, while the serial and language functions use fixed positions. Values
 * pass through as texts: nothing here judges what a cell holds.
 */
#include "settings/settings_fields.h"

#include "platform/failure.h"

namespace vq {
namespace {

constexpr int kSerialColumn = 0;
constexpr int kLanguageColumn = 12;
constexpr int kFirstValueRow = 2;

struct Cell {
    int row;
    int column;
};

// Voltage items of channels 1 and 2 in columns 2 and 3, time items in 4 and 5.
Cell measureCell(MeasureGroup group, int channel, int item) {
    const int count = group == MeasureGroup::Voltage ? kVoltageItemCount : kTimeItemCount;
    // The table's own range check would not catch a wrong item: Time item 7 would map to row 9,
    // which exists but lies past that column's seven values.
    if ((channel != 1 && channel != 2) || item < 0 || item >= count)
        throw Failure(
            kProgramSource,
            QStringLiteral("No measurement item %1 of channel %2 is stored").arg(item).arg(channel));
    // Each group owns two adjacent columns and channels count from 1: Time, channel 2, item 3
    // gives column 4 + 2 - 1 = 5 and row 2 + 3 = 5.
    const int firstColumn = group == MeasureGroup::Voltage ? 2 : 4;
    return {kFirstValueRow + item, firstColumn + channel - 1};
}

}  // namespace

QString measureSelectionText(const SettingsTable& table, MeasureGroup group, int channel, int item) {
    const Cell cell = measureCell(group, channel, item);
    return table.cell(cell.row, cell.column);
}

void setMeasureSelection(SettingsTable& table, MeasureGroup group, int channel, int item, bool selected) {
    const Cell cell = measureCell(group, channel, item);
    table.setCell(cell.row, cell.column, selected ? QStringLiteral("1") : QStringLiteral("0"));
}

QString measureSelectionCellName(MeasureGroup group, int channel, int item) {
    const Cell cell = measureCell(group, channel, item);
    return QStringLiteral("cell (%1, %2)").arg(cell.row).arg(cell.column);
}

SerialSettings serialSettings(const SettingsTable& table) {
    const auto value = [&](int i) { return table.cell(kFirstValueRow + i, kSerialColumn); };
    return {value(0), value(1), value(2), value(3), value(4)};
}

void setSerialSettings(SettingsTable& table, const SerialSettings& settings) {
    // The array order fixes the rows, baud rate in row 2 to port in row 6, and must agree with
    // serialSettings. The loop bound 5 is the array's length.
    const QString values[] = {settings.baudRate, settings.dataBits, settings.stopBits, settings.parity,
                              settings.port};
    for (int i = 0; i < 5; ++i) table.setCell(kFirstValueRow + i, kSerialColumn, values[i]);
}

QString languageText(const SettingsTable& table) {
    return table.cell(kFirstValueRow, kLanguageColumn);
}

void setLanguage(SettingsTable& table, int language) {
    table.setCell(kFirstValueRow, kLanguageColumn, QString::number(language));
}

}  // namespace vq
