/*
 * Keeps at most one toolkit translator installed in the application, remembered with its locale
 * between calls, and replaces it when another locale is asked for.
 */
#include "platform/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace vq {

void useToolkitLanguage(const QString& locale) {
    // The translator is the application's child and dies with it; QPointer then turns null, so a
    // later call neither removes nor deletes it again.
    static QPointer<QTranslator> installed;
    static QString installedLocale;
    if (installed && locale == installedLocale) return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installedLocale.clear();
    if (locale.isEmpty() || !QCoreApplication::instance()) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    installedLocale = locale;
}

}  // namespace vq
