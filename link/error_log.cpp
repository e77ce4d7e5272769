#include "link/error_log.h"

#include "platform/text_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QtDebug>

namespace vq {
namespace {

ErrorLog* g_installed = nullptr;

}  // namespace

ErrorLog::ErrorLog(QObject* parent) : QObject(parent) {}

ErrorLog::~ErrorLog() {
    if (g_installed == this) g_installed = nullptr;
}

void ErrorLog::install(ErrorLog* log) { g_installed = log; }

ErrorLog* ErrorLog::installed() { return g_installed; }

void ErrorLog::setMirrorPath(const QString& path) { mirrorPath_ = path; }

void ErrorLog::load(const QString& path) {
    text_.clear();
    if (!QFileInfo::exists(path)) return;
    try {
        text_ = textfile::read(path);
    } catch (const Failure& f) {
        qWarning("Error log %s not read: %s", qPrintable(path), qPrintable(f.description()));
    }
}

void ErrorLog::setText(const QString& text) { text_ = text; }

void ErrorLog::clear() { text_.clear(); }

QString ErrorLog::formatEntry(const QString& message, const QString& source) {
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    return when + QStringLiteral("  ") + source + QStringLiteral(" - ") + message + QStringLiteral("\r\n");
}

void ErrorLog::append(const QString& message, const QString& source) {
    const QString entry = formatEntry(message, source);
    text_ += entry;
    if (!mirrorPath_.isEmpty()) {
        // Logging has no failure path: a mirror that cannot be written is skipped.
        try {
            textfile::append(mirrorPath_, entry);
        } catch (...) {
        }
    }
    emit logged(entry);
}

void LogError(const QString& message, const QString& source) {
    try {
        if (g_installed)
            g_installed->append(message, source);
        else
            qWarning("%s", qPrintable(ErrorLog::formatEntry(message, source).trimmed()));
    } catch (...) {
    }
}

}  // namespace vq
