#pragma once

// The program's side of a link for one test: port, acquisition timer,
// command channel and an error log of its own, installed while it lives.

#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/timing.h"
#include "platform/serial_port.h"
#include "platform/ticker.h"

#include <QStringList>

namespace vq::test {

struct LinkRig {
    SerialPort port;
    Ticker timer {1200};
    LinkTiming timing {19200, 1};
    CommandChannel channel {port, timer, timing};
    ErrorLog log;
    explicit LinkRig(const QString& device, int timeoutMs = 600) {
        ErrorLog::install(&log);
        port.setPortNumber(device);
        port.setTimeout(timeoutMs);
    }
    ~LinkRig() { ErrorLog::install(nullptr); }
    LinkRig(const LinkRig&) = delete;
    LinkRig& operator=(const LinkRig&) = delete;
    QStringList entries() const { return log.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
};

}  // namespace vq::test
