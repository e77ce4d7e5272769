#pragma once

#include <QString>
#include <QVariant>

namespace vq {

// The per-user settings that belong to the desktop rather than to a program
// folder's setup: the main window's place, the folder of the last save.
// They live in $XDG_CONFIG_HOME/vq410/vq410.conf (~/.config/vq410/vq410.conf);
// each value is read and written at once.
QVariant userSetting(const QString& key, const QVariant& fallback = {});
// Returns an empty text, or why the value could not be kept.
QString setUserSetting(const QString& key, const QVariant& value);
QString userSettingsPath();

// The folder saves, exports and file choices start in: the folder of the
// last file chosen in a file dialog while it still exists, else the
// desktop's documents folder, else home. Never the program folder, which
// is hidden in ~/.local/share for an installed program.
QString documentFolder();
// Remembers the folder of a file just chosen; one that cannot be kept is not.
void rememberDocumentFolder(const QString& chosenFile);

}  // namespace vq
