#pragma once

#include "settings/settings_table.h"

#include <QString>

class QWidget;

namespace vq {

// File > Load Setup: a chosen ".dso" file is read into the table as
// LoadSetup reads it; cancelling loads nothing.
// The file dialog's title is the caption file's, English by default.
void mnbLoadSetup_Click(QWidget* parent, SettingsTable& table, const QString& programFolder,
                        const QString& title = QStringLiteral("Load DSO Setup file"));

// File > Save Setup: the table is written to the chosen file, ".dso" added
// when the name lacks it; cancelling saves nothing.
void mnbSaveSetup_Click(QWidget* parent, const SettingsTable& table, const QString& programFolder,
                        const QString& title = QStringLiteral("Save DSO Setup file"));

}  // namespace vq
