#pragma once

namespace vq {

// The program's own controls as assistive tools (AT-SPI) read them: each
// says what it is, by the accessible name its window gives it, and what it
// shows now. A knob or slide set through its value, and the Lock switch
// pressed or toggled, act as the user's own turn, move or click. Each of
// those controls installs this once when it is built.
void installAccessibleControls();

}  // namespace vq
