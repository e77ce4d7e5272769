#pragma once

#include <functional>

namespace vq {

// Runs `handler` with the signal's number on the user-interface thread when
// the process receives SIGINT or SIGTERM (through a self-pipe, so the signal
// handler itself does nothing but write one byte). Call once, after the
// application object exists.
void onTerminationSignal(std::function<void(int signalNumber)> handler);

}  // namespace vq
