#pragma once

#include "link/line_settings.h"
#include "settings/settings_table.h"

#include <QString>

// The settings other subsystems read and write, by name: only this file knows
// where in the table each one is kept.
namespace vq {

// Column 0: baud rate, data bits, stop bits, parity and port, as texts.
SerialSettings serialSettings(const SettingsTable& table);
void setSerialSettings(SettingsTable& table, const SerialSettings& settings);

// The measurement items chosen per channel (columns 2 to 5): "1" selected,
// "0" not. Item i of a group is row i + 2 of its channel's column.
enum class MeasureGroup { Voltage, Time };
inline constexpr int kVoltageItemCount = 8;
inline constexpr int kTimeItemCount = 7;
// The cell's text; throws vq::Failure for a channel other than 1 or 2 or an item off the group.
QString measureSelectionText(const SettingsTable& table, MeasureGroup group, int channel, int item);
void setMeasureSelection(SettingsTable& table, MeasureGroup group, int channel, int item, bool selected);
// "cell (3, 2)", for messages about a cell that holds no selection.
QString measureSelectionCellName(MeasureGroup group, int channel, int item);

// The language number as stored (column 12), "1" to "5".
QString languageText(const SettingsTable& table);
void setLanguage(SettingsTable& table, int language);

}  // namespace vq
