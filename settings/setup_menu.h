#pragma once

#include "language/messages.h"
#include "settings/settings_table.h"

#include <QString>

class QWidget;

namespace vq {

// File > Load Setup: a chosen ".dso" file is read into the table as
// LoadSetup reads it; cancelling loads nothing. A file that cannot be read
// whole is logged and told in a message box. The file dialog's title is the
// caption file's, English by default.
void mnbLoadSetup_Click(QWidget* parent, SettingsTable& table, const QString& programFolder,
                        const MessageText& message,
                        const QString& title = QStringLiteral("Load DSO Setup file"));

// File > Save Setup: the table is written to the chosen file, ".dso" added
// when the name lacks it; cancelling saves nothing. A failed save is logged
// and told in a message box naming the file and why.
void mnbSaveSetup_Click(QWidget* parent, const SettingsTable& table, const QString& programFolder,
                        const MessageText& message,
                        const QString& title = QStringLiteral("Save DSO Setup file"));

}  // namespace vq
