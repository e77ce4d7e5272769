/*
 * Counts the installed log's halting entries; the lambda captures this, so the connection must end
 * with the object.
 */
#include "handler/failure_watch.h"

#include "link/error_log.h"

namespace vq {

FailureWatch::FailureWatch() {
    if (ErrorLog* log = ErrorLog::installed())
        connection_ = QObject::connect(log, &ErrorLog::haltingEntry, [this] { ++logged_; });
}

FailureWatch::~FailureWatch() {
    QObject::disconnect(connection_);
}

}  // namespace vq
