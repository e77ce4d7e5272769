/*
 * Keeps the error log as one text in memory, moves it to and from a file and takes entries from
 * anywhere in the program. The free functions at the end hand each entry to the installed log,
 * which adds it to the text, copies it to the mirror file if one is set and then signals it.
 * Loading remembers a file it could not read, and saving refuses to overwrite that file. Loading
 * and saving report trouble to their caller, while logging itself raises nothing.
 */
#include "link/error_log.h"

#include "platform/printable.h"
#include "platform/whole_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtDebug>

#include <cerrno>
#include <cstdio>

namespace vq {
namespace {

// Not owned: whoever installs a log keeps it alive, and its destructor takes it out of here.
ErrorLog* g_installed = nullptr;

}  // namespace

ErrorLog::ErrorLog(QObject* parent) : QObject(parent) {}

ErrorLog::~ErrorLog() {
    // Destroying a log that is not the installed one leaves the installed one in place.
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
    // A refusal from an earlier load ends here; clear() and setText() do not lift it.
    unreadPath_.clear();
    if (!QFileInfo::exists(path)) return {};
    wholefile::Tail tail;
    try {
        tail = wholefile::readTail(path, kMaxLoadedBytes);
    } catch (const Failure& f) {
        // Without this mark the next save would replace the unread file with a log that started
        // empty.
        unreadPath_ = path;
        return f.description() + QStringLiteral("; the log starts empty and the file is left as it was");
    }
    if (tail.skipped == 0) {
        text_ = printableLines(wholefile::decode(tail.bytes).text);
        return {};
    }
    // The part kept starts with a whole entry.
    const qsizetype lineEnd = tail.bytes.indexOf('\n');
    // When the part holds no line end, indexOf gives -1 and nothing is removed, so the text then
    // starts mid-entry.
    tail.bytes.remove(0, lineEnd + 1);
    text_ = printableLines(wholefile::decode(tail.bytes).text);
    const QString old = path + QStringLiteral(".old");
    const QString kept = QStringLiteral("%1 is longer than %2: the log keeps its last entries")
                             .arg(path, wholefile::sizeText(kMaxLoadedBytes));
    // The move comes before the write, so the full file survives under the ".old" name whatever
    // the write does. If the move fails, the file stays whole until save() replaces it with the
    // shortened text.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()) != 0)
        return kept + QStringLiteral(
                          ", and the file is cut to them at the next Close (it cannot be moved to %1: %2)")
                          .arg(old, qt_error_string(errno));
    try {
        wholefile::write(path, text_, Links::Replace);
    } catch (const Failure& f) {
        return kept + QStringLiteral("; the whole file is now %1, and %2").arg(old, f.description());
    }
    return kept + QStringLiteral("; the whole file is now %1").arg(old);
}

void ErrorLog::save(const QString& path) const {
    // Comparing as QFileInfo recognises the same file under another spelling of its path.
    if (!unreadPath_.isEmpty() && QFileInfo(path) == QFileInfo(unreadPath_))
        throw Failure(QStringLiteral("TextFile"),
                      QStringLiteral("%1 could not be read at start-up and is left as it was").arg(path));
    wholefile::write(path, text_, Links::Replace);
}

void ErrorLog::setText(const QString& text) {
    text_ = text;
}

void ErrorLog::clear() {
    text_.clear();
}

QString ErrorLog::formatEntry(const QString& message, const QString& source) {
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    return when + QStringLiteral("  ") + printable(source) + QStringLiteral(" - ") + printable(message) +
           QStringLiteral("\r\n");
}

// The text already holds the entry when the signals go out, and haltingEntry precedes logged. A
// mirror that fails stops neither signal.
void ErrorLog::append(const QString& message, const QString& source, bool halts) {
    const QString entry = formatEntry(message, source);
    text_ += entry;
    if (!mirrorPath_.isEmpty()) {
        // Logging has no failure path: an entry the mirror cannot take (a full
        // disk, a read-only folder) goes to standard error instead of nowhere.
        try {
            wholefile::append(mirrorPath_, entry);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "vq410: %s (%s)\n", qPrintable(entry.trimmed()),
                         qPrintable(failure.description()));
        } catch (...) {
        }
    }
    if (halts) emit haltingEntry();
    emit logged(entry);
}

namespace {

// Callers log from within catch blocks, so an exception must not leave here. With no log installed
// the entry goes to qWarning and `halts` has no effect, since there is nothing to send the signal.
void record(const QString& message, const QString& source, bool halts) {
    try {
        if (g_installed)
            g_installed->append(message, source, halts);
        else
            qWarning("%s", qPrintable(ErrorLog::formatEntry(message, source).trimmed()));
    } catch (...) {
    }
}

}  // namespace

// For failures: the entry also emits haltingEntry, which LogNotice leaves out.
void LogError(const QString& message, const QString& source) {
    record(message, source, true);
}

void LogNotice(const QString& message, const QString& source) {
    record(message, source, false);
}

}  // namespace vq
