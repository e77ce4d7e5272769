#pragma once

#include <QString>

namespace vq {

// The device behind a COM port text: a whole number n names the device in the
// environment variable VQ410_COMn when set, else /dev/ttyS(n-1); an absolute
// path is used as typed, and a bare name (no "/") is a name under /dev, as
// serial port names are. Any other text is returned as it stands and is
// refused by requireSerialDevice.
QString deviceForPort(const QString& port);

// Raises vq::Failure unless `device` is an absolute path naming a character
// device (a link to one will do): a relative path such as "../../etc/passwd"
// or a regular file is never opened. A path that names nothing raises the
// line-down failure, as an unplugged adapter does.
void requireSerialDevice(const QString& device);

// Why this user may not open `device` for reading and writing, with what to
// do about it ("Permission denied; add yourself to the group dialout and log
// in again"); empty when nothing forbids it or it names nothing.
QString accessDenial(const QString& device);

}  // namespace vq
