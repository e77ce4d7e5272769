#pragma once

#include <functional>

class QWidget;

namespace vq {

// Runs `action` on every double-click on `widget` (a label has no signal of its own for it).
void onDoubleClick(QWidget& widget, std::function<void()> action);

}  // namespace vq
