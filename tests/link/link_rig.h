#pragma once

// The program's side of a link for one test: the command channel on a device
// and an error log of its own, installed while it lives.

#include "link/command_channel.h"
#include "link/error_log.h"

#include <QStringList>

namespace vq::test {

struct LinkRig {
    ErrorLog log;
    CommandChannel channel{log};
    explicit LinkRig(const QString& device, int timeoutMs = 600) {
        ErrorLog::install(&log);
        channel.applyLineSettings(QStringLiteral("19200"), device);
        channel.setReplyTimeout(timeoutMs);
    }
    ~LinkRig() { ErrorLog::install(nullptr); }
    LinkRig(const LinkRig&) = delete;
    LinkRig& operator=(const LinkRig&) = delete;
    QStringList entries() const { return log.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
};

}  // namespace vq::test
