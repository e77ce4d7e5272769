#pragma once

#include <QtGlobal>

namespace vq {

// Waits until more than `ms` program milliseconds have passed, handling
// user-interface events meanwhile (at least once, even for 0).
void Delay(qint32 ms);

}  // namespace vq
