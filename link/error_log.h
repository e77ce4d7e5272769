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

    void setMirrorPath(const QString& path);
    QString mirrorPath() const { return mirrorPath_; }
    // Initial text from a file; a missing or unreadable file gives an empty
    // log. Returns why an existing file could not be read (empty otherwise):
    // such a file is never replaced by save(), so its entries are not lost.
    QString load(const QString& path);
    // Replaces the file atomically with the text; raises vq::Failure.
    void save(const QString& path) const;
    QString text() const { return text_; }
    void setText(const QString& text);
    void clear();

    // Appends one entry: date and time, two blanks, source, " - ", message, CR LF.
    void append(const QString& message, const QString& source);

    static QString formatEntry(const QString& message, const QString& source);

signals:
    void logged(const QString& entry);

private:
    QString text_;
    QString mirrorPath_;
    QString unreadPath_;
};

// Records a failure in the installed error log. Never fails itself.
void LogError(const QString& message, const QString& source = kProgramSource);

}  // namespace vq
