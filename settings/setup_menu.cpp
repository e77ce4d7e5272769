#include "settings/setup_menu.h"

#include "platform/dialogs.h"
#include "settings/setup_file.h"

namespace vq {
namespace {

const QString kSetupFile = QStringLiteral("default.dso");
const QString kSetupFilter = QStringLiteral("*.dso (*.dso)");
const QString kSuffix = QStringLiteral(".dso");

}  // namespace

void mnbLoadSetup_Click(QWidget* parent, SettingsTable& table, const QString& programFolder,
                        const QString& title) {
    const QString chosen = dialogs::openFileName(parent, title, programFolder, kSetupFile, kSetupFilter);
    if (chosen.isEmpty()) return;
    LoadSetup(table, chosen);
}

void mnbSaveSetup_Click(QWidget* parent, const SettingsTable& table, const QString& programFolder,
                        const QString& title) {
    QString chosen = dialogs::saveFileName(parent, title, programFolder, kSetupFile, kSetupFilter);
    if (chosen.isEmpty()) return;
    if (!chosen.endsWith(kSuffix, Qt::CaseInsensitive)) chosen += kSuffix;
    SaveSetup(table, chosen);
}

}  // namespace vq
