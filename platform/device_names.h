#pragma once

#include <QString>

namespace vq {

// The device behind a COM port text: a whole number n names the device in the
// environment variable VQ410_COMn when set, else /dev/ttyS(n-1); any other
// text is a device path and is used as typed.
QString deviceForPort(const QString& port);

}  // namespace vq
