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

// The language number as stored (column 12), "1" to "5".
QString languageText(const SettingsTable& table);
void setLanguage(SettingsTable& table, int language);

}  // namespace vq
