#include "platform/user_settings.h"

#include <QSettings>

namespace vq {
namespace {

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
    settings.sync();
    if (settings.status() == QSettings::NoError) return QString();
    return QStringLiteral("cannot write %1").arg(settings.fileName());
}

QString userSettingsPath() {
    return openSettings().fileName();
}

}  // namespace vq
