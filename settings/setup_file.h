#pragma once

#include "platform/whole_file.h"
#include "settings/settings_table.h"

#include <QString>

namespace vq {

// The most a setup file holds: 13 lines of some cells each, with room for long texts.
inline constexpr qint64 kMaxSetupBytes = 64 * 1024;

// Reads a setup file (".dso") into the table: line k fills column k, field j
// of a line goes to row j. Cells the file does not mention keep their text.
// Lines end with CR LF; a lone LF or CR is read as one too. Failures are
// logged as "LoadSetup : ..." and end the load; the cells already stored
// stay. Live acquisition goes on. The result says whether the whole file was
// read, and `failure` why not.
bool LoadSetup(SettingsTable& table, const QString& path, QString* failure = nullptr);

// Writes columns 0 to 12 as a setup file, replacing it atomically, in the
// given encoding while the text fits it. An empty path does nothing. A
// failure is logged as "SaveSetup : ..." and the old file stays as it was;
// the result says whether the file now holds the table, and `failure` why not.
bool SaveSetup(const SettingsTable& table, const QString& path, Links links,
               wholefile::Encoding encoding = wholefile::Encoding::Utf8, QString* failure = nullptr);

// The setup text SaveSetup writes: "R", then one line per saved column.
QString setupText(const SettingsTable& table);

// What the start-up load found out about the file.
struct StartupSetup {
    wholefile::Encoding encoding = wholefile::Encoding::Utf8;  // to write it back the same way
    QString keptAs;  // where the file as it was is kept when it could not be read whole
};

// Start-up load: the built-in defaults, then every sound cell of the file
// over them. A cell the file lacks or holds malformed (a count that is not
// the column's, a list index that is no number) is restored from the
// defaults; an empty free text is a value. When anything could not be read
// (a line after the 13th included), it is logged once and the file as it was
// is kept beside it as "<name>.bad", so nothing the user wrote is lost by the
// next save; a file longer than kMaxSetupBytes is not read, but renamed so.
StartupSetup loadStartupSetup(SettingsTable& table, const QString& path);

}  // namespace vq
