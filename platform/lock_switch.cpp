/*
 * Draws a sliding switch with a caption beside it and turns left clicks and the space key into
 * changes of state. Both inputs end in flip, which changes the state, asks for a repaint, informs
 * assistive tools and emits toggled last, so handlers already see the new state. setOn takes the
 * same steps without the signal, and does nothing when the state stays the same.
 */
#include "platform/lock_switch.h"

#include "platform/accessible_controls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vq {
namespace {

constexpr int kTrackWidth = 30;
constexpr int kTrackHeight = 16;
constexpr int kGap = 6;

}  // namespace

LockSwitch::LockSwitch(QWidget* parent) : QWidget(parent) {
    installAccessibleControls();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LockSwitch::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    update();
    tellAssistiveTools();
}

void LockSwitch::tellAssistiveTools() {
    if (!QAccessible::isActive()) return;
    QAccessible::State checked;
    // The event carries which flags changed, not their new values, so checked is set here for
    // switching off too.
    checked.checked = true;
    QAccessibleStateChangeEvent changed(this, checked);
    QAccessible::updateAccessibility(&changed);
}

void LockSwitch::setText(const QString& text) {
    text_ = text;
    // The size policy is fixed, so a layout must ask sizeHint again to make room for a longer
    // caption.
    updateGeometry();
    update();
}

QSize LockSwitch::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    return {kTrackWidth + kGap + textWidth + 4, std::max(kTrackHeight + 4, fontMetrics().height() + 4)};
}

void LockSwitch::flip() {
    on_ = !on_;
    update();
    tellAssistiveTools();
    emit toggled(on_);
}

void LockSwitch::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LockSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // Press and release must both fall on the switch; dragging off it before letting go cancels
    // the click.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) flip();
    event->accept();
}

void LockSwitch::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is passed on, so holding the key down flips only once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        flip();
    else
        QWidget::keyPressEvent(event);
}

// A rounded track, green-lit when on, with its knob at the matching end and the text beside it.
void LockSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1.5, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const QColor lit = on_ ? QColor(40, 170, 70) : QColor(95, 98, 104);
    p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(25, 25, 28), 1));
    p.setBrush(isEnabled() ? lit : lit.lighter(140));
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);

    const double d = kTrackHeight - 4;
    // The track spans 1.5 to 31.5 and the knob is 12 wide, so its left edge sits at 17.5 when on
    // and 3.5 when off.
    const double x = on_ ? track.right() - 2 - d : track.left() + 2;
    QLinearGradient g(QPointF(x, track.top()), QPointF(x, track.bottom()));
    g.setColorAt(0.0, QColor(245, 245, 245));
    g.setColorAt(1.0, QColor(180, 182, 186));
    p.setPen(QPen(QColor(40, 40, 44), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));

    p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
    p.drawText(QRectF(track.right() + kGap, 0, width() - track.right() - kGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace vq
