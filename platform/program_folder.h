#pragma once

#include <QString>
#include <QStringList>

namespace vq {

// The folder that holds the program's own files (setup, languages, error log).
// VQ410_HOME when set; else the executable's folder when it holds
// "default.dso" (a build tree or a portable copy); else the per-user folder
// $XDG_DATA_HOME/vq410 (~/.local/share/vq410 by default).
QString programFolder();

// Joins the program folder and a file name.
QString programFile(const QString& fileName);

// The per-user program folder, whether or not it is the one in use.
QString userProgramFolder();

// Where an installed program keeps its shipped data files: share/vq410 beside
// the executable's bin folder, so an installation runs from any prefix.
QString installedDataFolder();

// Where the folder of the last save is noted, so that the next start clears
// what an interrupted save left there: $XDG_STATE_HOME/vq410/save-folder.
QString saveFolderRecordPath();

// When the program folder is the per-user one, creates it and copies into it
// every file of `shipped` it does not hold yet; files already there are kept.
// Returns one line for each thing that failed.
QStringList fillProgramFolder(const QString& shipped = installedDataFolder());

}  // namespace vq
