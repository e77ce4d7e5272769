#pragma once

#include <QtGlobal>

namespace vq {

// Waits until more than `ms` program milliseconds have passed, handling
// user-interface events meanwhile (at least once, even for 0).
void Delay(qint32 ms);

// While set, every Delay returns at once: the program is closing and a
// handler waiting out its seconds (autoset's ten) must not hold the close up.
void setWaitsCut(bool cut);

}  // namespace vq
