/*
 * Lets the user pick a setup file and passes its path to LoadSetup or SaveSetup; the failure text
 * either one hands back is shown below a lead sentence in a message box.
 */
#include "settings/setup_menu.h"

#include "platform/dialogs.h"
#include "settings/setup_file.h"

#include <QWidget>

namespace vq {
namespace {

const QString kSetupFile = QStringLiteral("default.dso");
const QString kSetupFilter = QStringLiteral("*.dso (*.dso)");
const QString kSuffix = QStringLiteral(".dso");

void tell(QWidget* parent, const QString& lead, const QString& failure) {
    // Without a parent there is no window title to borrow, so the box gets an empty one.
    dialogs::showMessage(parent, parent ? parent->windowTitle() : QString(),
                         lead + QStringLiteral("\n\n") + failure);
}

}  // namespace

void mnbLoadSetup_Click(QWidget* parent, SettingsTable& table, const QString& programFolder,
                        const MessageText& message, const QString& title) {
    const QString chosen = dialogs::openFileName(parent, title, programFolder, kSetupFile, kSetupFilter);
    if (chosen.isEmpty()) return;
    QString failure;
    if (!LoadSetup(table, chosen, &failure)) tell(parent, message(Message::ReadRefused), failure);
}

void mnbSaveSetup_Click(QWidget* parent, const SettingsTable& table, const QString& programFolder,
                        const MessageText& message, const QString& title) {
    QString chosen = dialogs::saveFileName(parent, title, programFolder, kSetupFile, kSetupFilter);
    if (chosen.isEmpty()) return;
    // The test ignores case: "a.DSO" stays as it is, "a" becomes "a.dso".
    if (!chosen.endsWith(kSuffix, Qt::CaseInsensitive)) chosen += kSuffix;
    QString failure;
    // Utf8 is the default, named here only because the failure argument comes after it.
    if (!SaveSetup(table, chosen, Links::Follow, wholefile::Encoding::Utf8, &failure))
        tell(parent, message(Message::SaveFailed), failure);
}

}  // namespace vq
