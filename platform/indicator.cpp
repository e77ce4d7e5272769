/*
 * Draws a round lamp in the current fill colour and reports its state text to assistive tools. A
 * new colour only schedules a repaint, while a new text only raises an accessibility event, so
 * callers must set both to keep them in step.
 */
#include "platform/indicator.h"

#include "platform/accessible_controls.h"

#include <QAccessible>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace vq {

Indicator::Indicator(QWidget* parent) : QWidget(parent) {
    installAccessibleControls();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Indicator::setFillColor(const QColor& color) {
    if (color == fill_) return;
    fill_ = color;
    update();
}

void Indicator::setStateText(const QString& text) {
    if (text == stateText_) return;
    stateText_ = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QSize Indicator::sizeHint() const {
    return {16, 16};
}

// A lit dome: a highlight towards the top left, the colour darkening to the rim.
void Indicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pixel taken off leaves room for half the outline's width on each side: a 16 x 16 widget
    // gives a 15-unit circle from 0.5 to 15.5.
    const double side = std::min(width(), height()) - 1.0;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QRadialGradient g(r.center() - QPointF(side * 0.18, side * 0.18), side * 0.7);
    g.setColorAt(0.0, fill_.lighter(170));
    g.setColorAt(0.55, fill_);
    g.setColorAt(1.0, fill_.darker(170));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(g);
    p.drawEllipse(r);
}

}  // namespace vq
