#pragma once

#include "platform/failure.h"

#include <QObject>
#include <QString>

namespace vq {

// The one error log text of the run. Entries are also appended to a mirror
// file as they are logged, so they survive a crash.
class ErrorLog : public QObject {
    Q_OBJECT
public:
    explicit ErrorLog(QObject* parent = nullptr);
    ~ErrorLog() override;

    // The process-wide log LogError appends to (nullptr uninstalls).
    static void install(ErrorLog* log);
    static ErrorLog* installed();

    // The most of a log file read back: a longer one keeps its last part.
    static constexpr qint64 kMaxLoadedBytes = 1024 * 1024;

    void setMirrorPath(const QString& path);
    // Initial text from a file, its control characters escaped (line ends
    // stay); a missing or unreadable file gives an empty log. A file longer
    // than kMaxLoadedBytes keeps its last entries, as a rotating log does:
    // the whole file is moved aside to "<name>.old" and the file holds what
    // the log kept. Returns what the log should say about it (empty when all
    // went well): an unreadable file is never replaced by save(), so its
    // entries are not lost.
    QString load(const QString& path);
    // Replaces the file atomically with the text (a link there is replaced,
    // not written through); raises vq::Failure.
    void save(const QString& path) const;
    QString text() const { return text_; }
    void setText(const QString& text);
    void clear();

    // Appends one entry: date and time, two blanks, source, " - ", message, CR LF.
    // Unless `halts` is false, live acquisition stops (haltingEntry).
    void append(const QString& message, const QString& source, bool halts = true);

    static QString formatEntry(const QString& message, const QString& source);

signals:
    void logged(const QString& entry);
    // An entry that stops live acquisition was logged.
    void haltingEntry();

private:
    QString text_;
    QString mirrorPath_;
    QString unreadPath_;
};

// Records a failure in the installed error log; live acquisition stops. Never fails itself.
void LogError(const QString& message, const QString& source = kProgramSource);

// Records what the user should find in the log but that leaves the line
// working, so live acquisition goes on: a file the user chose that was
// refused, the replies a handler waited for in vain, a framing the device
// keeps to itself.
void LogNotice(const QString& message, const QString& source = kProgramSource);

}  // namespace vq
