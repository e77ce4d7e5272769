/*
 * Keeps a window's geometry and a flag in the user settings, and brings a window's frame back
 * within its screen. The placing works on the outer frame, then takes the borders off again to set
 * the inner geometry.
 */
#include "shell/window_place.h"

#include "platform/user_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vq {
namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kEnlargedKey = QStringLiteral("window/enlarged");

}  // namespace

std::optional<WindowPlace> storedWindowPlace() {
    const QByteArray geometry = userSetting(kGeometryKey).toByteArray();
    if (geometry.isEmpty()) return std::nullopt;
    return WindowPlace{geometry, userSetting(kEnlargedKey, false).toBool()};
}

// The geometry goes first; if that fails, the flag is not written and the failure text is returned
// at once.
QString storeWindowPlace(const WindowPlace& place) {
    const QString failure = setUserSetting(kGeometryKey, place.geometry);
    return failure.isEmpty() ? setUserSetting(kEnlargedKey, place.enlarged) : failure;
}

QRect fittedInto(const QRect& frame, const QRect& available) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // QRect's right() is left + width - 1, hence the + 1. With 1920 available from 0, a frame 400
    // wide at 1800 moves to 1520. Shrinking first keeps clamp's upper bound from falling below its
    // lower one.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

void keepFrameOnScreen(QWidget& window) {
    if (window.isMaximized() || window.isFullScreen()) return;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = fittedInto(frame, screen->availableGeometry());
    if (fitted == frame) return;
    // The frame's own widths stay; the window inside it gives up the room.
    const QRect inside = window.geometry();
    const QMargins border(inside.left() - frame.left(), inside.top() - frame.top(),
                          frame.right() - inside.right(), frame.bottom() - inside.bottom());
    window.setGeometry(fitted.marginsRemoved(border));
}

}  // namespace vq
