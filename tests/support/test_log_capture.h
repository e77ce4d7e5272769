#pragma once

// An error log of the test's own, installed while the object lives, that
// keeps each logged message without its date and source.

#include "link/error_log.h"

#include <QStringList>

namespace vq::test {

class LogCapture {
public:
    LogCapture() {
        vq::ErrorLog::install(&log_);
        QObject::connect(&log_, &vq::ErrorLog::logged, [this](const QString& entry) {
            const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
            messages_ << entry.mid(dash + 3).chopped(2);
        });
    }
    ~LogCapture() { vq::ErrorLog::install(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    vq::ErrorLog& log() { return log_; }
    const QStringList& messages() const { return messages_; }
    // The messages one a line.
    QString text() const { return messages_.join(QLatin1Char('\n')); }
    void clear() { messages_.clear(); }

private:
    vq::ErrorLog log_;
    QStringList messages_;
};

}  // namespace vq::test
