#pragma once

#include <QMetaObject>

namespace vq {

// Notices every failure logged to the installed error log while it lives
// (an entry that halts acquisition, not a notice), so a handler whose
// routines log a failure and go on can tell that one did.
class FailureWatch {
public:
    FailureWatch();
    ~FailureWatch();
    FailureWatch(const FailureWatch&) = delete;
    FailureWatch& operator=(const FailureWatch&) = delete;

    bool anyLogged() const { return logged_ > 0; }

private:
    QMetaObject::Connection connection_;
    int logged_ = 0;
};

}  // namespace vq
