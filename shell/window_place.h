#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace vq {

// The main window's size and place (as Qt saves a window's geometry) and
// whether the graph was enlarged, kept from one run to the next in the
// per-user settings.
struct WindowPlace {
    QByteArray geometry;
    bool enlarged = false;
};

std::optional<WindowPlace> storedWindowPlace();
// Returns an empty text, or why the place could not be kept.
QString storeWindowPlace(const WindowPlace& place);

// `frame` moved, and shrunk where it is larger, to lie within `available`.
QRect fittedInto(const QRect& frame, const QRect& available);

// Moves and shrinks a top-level window so that its frame, title bar
// included, lies within the screen it is on.
void keepFrameOnScreen(QWidget& window);

}  // namespace vq
