/*
 * Builds up the run's error log in memory and copies each new entry to an optional mirror file.
 * LogError hands a message to the installed log, whose append formats it, extends the text, writes
 * the mirror and then tells listeners; with no log installed the entry goes to Qt's warning
 * output. The installed pointer is shared by the whole process and does not own the log.
 */
#include "link/error_log.h"

#include "platform/text_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QtDebug>

#include <cstdio>

namespace vq {
namespace {

ErrorLog* g_installed = nullptr;

// Text from outside (a port name, a folder, a reply) may hold control
// characters: written raw they would split an entry or reach a terminal
// that shows the log as commands.
QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters below 0x20, DEL and the range 0x80 to 0x9F are escaped; everything
        // else passes unchanged.
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) {
            out += c;
            continue;
        }
        switch (u) {
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                // Two hex digits, zero-padded: 7 becomes \x07 and 27 becomes \x1b.
                out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

}  // namespace

ErrorLog::ErrorLog(QObject* parent) : QObject(parent) {}

ErrorLog::~ErrorLog() {
    // Destroying a log that has since been replaced must not uninstall its successor.
    if (g_installed == this) g_installed = nullptr;
}

void ErrorLog::install(ErrorLog* log) {
    g_installed = log;
}

ErrorLog* ErrorLog::installed() {
    return g_installed;
}

void ErrorLog::setMirrorPath(const QString& path) {
    mirrorPath_ = path;
}

QString ErrorLog::load(const QString& path) {
    text_.clear();
    unreadPath_.clear();
    if (!QFileInfo::exists(path)) return {};
    try {
        text_ = textfile::read(path);
    } catch (const Failure& f) {
        // The read threw before the assignment, so the text stays empty; the path is kept for
        // save() to refuse.
        unreadPath_ = path;
        return f.description();
    }
    return {};
}

void ErrorLog::save(const QString& path) const {
    // Compared as files rather than as strings, so a relative spelling of the same path is refused
    // too.
    if (!unreadPath_.isEmpty() && QFileInfo(path) == QFileInfo(unreadPath_))
        throw Failure(QStringLiteral("TextFile"),
                      QStringLiteral("%1 could not be read at start-up and is left as it was").arg(path));
    textfile::write(path, text_);
}

void ErrorLog::setText(const QString& text) {
    text_ = text;
}

void ErrorLog::clear() {
    text_.clear();
}

QString ErrorLog::formatEntry(const QString& message, const QString& source) {
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // The line break is added after escaping, so it is the one real break in an entry.
    return when + QStringLiteral("  ") + printable(source) + QStringLiteral(" - ") + printable(message) +
           QStringLiteral("\r\n");
}

void ErrorLog::append(const QString& message, const QString& source) {
    const QString entry = formatEntry(message, source);
    text_ += entry;
    if (!mirrorPath_.isEmpty()) {
        // Logging has no failure path: an entry the mirror cannot take (a full
        // disk, a read-only folder) goes to standard error instead of nowhere.
        try {
            textfile::append(mirrorPath_, entry);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "vq410: %s (%s)\n", qPrintable(entry.trimmed()),
                         qPrintable(failure.description()));
        } catch (...) {
        }
    }
    // Sent even when the mirror failed; text() already holds the entry by then.
    emit logged(entry);
}

void LogError(const QString& message, const QString& source) {
    // Callers log from inside catch blocks, so nothing may escape here, including what a slot
    // connected to logged throws.
    try {
        if (g_installed)
            g_installed->append(message, source);
        else
            qWarning("%s", qPrintable(ErrorLog::formatEntry(message, source).trimmed()));
    } catch (...) {
    }
}

}  // namespace vq
