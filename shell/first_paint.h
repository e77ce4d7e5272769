#pragma once

#include <functional>

class QWidget;

namespace vq {

// Runs `then` once, as soon as `window` has had its first paint delivered and
// the picture flushed to the screen: for start-up work the first picture does
// not need, so the window is on screen before it is done.
void afterFirstPaint(QWidget& window, std::function<void()> then);

}  // namespace vq
