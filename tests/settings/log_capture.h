#pragma once

#include "link/error_log.h"

#include <QStringList>

// Installs an error log of its own for one test and keeps the logged
// messages without their date and source.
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

    const QStringList& messages() const { return messages_; }
    QString text() const { return messages_.join(QLatin1Char('\n')); }

private:
    vq::ErrorLog log_;
    QStringList messages_;
};
