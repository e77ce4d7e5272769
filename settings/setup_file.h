#pragma once

#include "settings/settings_table.h"

#include <QString>

namespace vq {

// Reads a setup file (".dso") into the table: line k fills column k, field j
// of a line goes to row j. Cells the file does not mention keep their text.
// Failures are logged as "LoadSetup : ..." and end the load; the cells
// already stored stay.
void LoadSetup(SettingsTable& table, const QString& path);

// Writes columns 0 to 12 as a setup file, replacing it atomically. An empty
// path does nothing; a failure is logged as "SaveSetup : ..." and the old
// file stays as it was.
void SaveSetup(const SettingsTable& table, const QString& path);

// The setup text SaveSetup writes: "R", then one line per saved column.
QString setupText(const SettingsTable& table);

// Start-up load: the built-in defaults, then the file over them; a column
// the file left without its proper count or values is restored from the
// defaults (and logged), so the table is always complete.
void loadStartupSetup(SettingsTable& table, const QString& path);

}  // namespace vq
