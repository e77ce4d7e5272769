#pragma once

#include <QString>

namespace vq {

// The folder that holds the program's own files (setup, languages, error log).
// VQ410_HOME when set; else the executable's folder when it holds
// "default.dso" (a build tree or a portable copy); else the per-user data
// folder, which is filled with any missing shipped file first.
QString programFolder();

// Joins the program folder and a file name.
QString programFile(const QString& fileName);

// Where an installed program keeps its shipped data files.
QString installedDataFolder();

}  // namespace vq
