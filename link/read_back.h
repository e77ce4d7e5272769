#pragma once

#include "link/line_settings.h"

namespace vq {

class CommandChannel;
class ScaleDisplay;

// Applies the stored baud rate and port and reads the instrument's scales
// and offsets back into the display. Returns whether the instrument answered
// channel 1's scale query; a failure is logged as "InitDSO : ..." and ends it.
bool InitDSO(CommandChannel& channel, const SerialSettings& stored, ScaleDisplay& display);

}  // namespace vq
