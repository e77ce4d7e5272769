#pragma once

#include "link/error_log.h"

#include <QStringList>

// Installs an error log of its own for one test and keeps each logged
// message without its date and source.
class LogMessages {
public:
    LogMessages() {
        vq::ErrorLog::install(&log_);
        QObject::connect(&log_, &vq::ErrorLog::logged, [this](const QString& entry) {
            const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
            messages_ << entry.mid(dash + 3).chopped(2);
        });
    }
    ~LogMessages() { vq::ErrorLog::install(nullptr); }
    LogMessages(const LogMessages&) = delete;
    LogMessages& operator=(const LogMessages&) = delete;

    vq::ErrorLog& log() { return log_; }
    const QStringList& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    vq::ErrorLog log_;
    QStringList messages_;
};
