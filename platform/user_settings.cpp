/*
 * Opens the INI settings afresh for each read or write, so no QSettings object is shared between
 * calls. The last folder is one more key in that store: rememberDocumentFolder writes it and
 * documentFolder tries it first.
 */
#include "platform/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vq {
namespace {

const QString kLastFolderKey = QStringLiteral("files/lastFolder");

QSettings openSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vq410"),
                     QStringLiteral("vq410"));
}

}  // namespace

QVariant userSetting(const QString& key, const QVariant& fallback) {
    return openSettings().value(key, fallback);
}

QString setUserSetting(const QString& key, const QVariant& value) {
    QSettings settings = openSettings();
    settings.setValue(key, value);
    // setValue changes only memory; sync writes the file now, so that status can tell of a failed
    // write.
    settings.sync();
    if (settings.status() == QSettings::NoError) return QString();
    return QStringLiteral("cannot write %1").arg(settings.fileName());
}

QString userSettingsPath() {
    return openSettings().fileName();
}

QString documentFolder() {
    const QString last = userSetting(kLastFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

void rememberDocumentFolder(const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    // /data/run/a.csv gives /data/run. The file itself need not exist yet, only its folder.
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (QFileInfo(folder).isDir()) setUserSetting(kLastFolderKey, folder);
}

}  // namespace vq
