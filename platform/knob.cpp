/*
 * Wraps a custom-painted QDial in a widget that adds a position counted from 0 and a value text
 * for assistive tools. The inner dial holds the range and the position, so mouse, keyboard and
 * setPosition() all change the same value and leave through positionChanged. Painting reads that
 * state afresh each time and keeps none of its own.
 */
#include "platform/knob.h"

#include "platform/accessible_controls.h"

#include <QAccessible>
#include <QDial>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// The dial's own mouse mapping puts the minimum at 240 degrees and the
// maximum at -60 degrees (counter-clockwise from three o'clock); the
// painting follows the same arc so the pointer sits under the mouse.
constexpr double kStartDegrees = 240.0;
constexpr double kSweepDegrees = 300.0;

class KnobDial : public QDial {
public:
    using QDial::QDial;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(width(), height());
        const QPointF centre(width() / 2.0, height() / 2.0);
        const double outer = side / 2.0 - 1.0;
        const double body = outer * 0.72;

        // At least 1, because both angle formulas divide by it; with an empty range the value
        // equals the minimum and the pointer rests at 240 degrees.
        const int steps = std::max(1, maximum() - minimum());
        const QColor tickColor =
            isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Mid);
        p.setPen(QPen(tickColor, std::max(1.0, side / 60.0), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i <= steps; ++i) {
            // With 10 steps, tick 5 lands at 240 - 150 = 90 degrees, straight up; the sine is
            // negated below because widget y grows downwards.
            const double a = qDegreesToRadians(kStartDegrees - kSweepDegrees * i / steps);
            const double inner = (i == 0 || i == steps) ? body + 2 : outer * 0.82;
            const QPointF dir(std::cos(a), -std::sin(a));
            p.drawLine(centre + dir * inner, centre + dir * outer);
        }

        QRadialGradient face(centre - QPointF(body * 0.35, body * 0.35), body * 1.6);
        face.setColorAt(0.0, QColor(120, 124, 130));
        face.setColorAt(0.6, QColor(52, 55, 60));
        face.setColorAt(1.0, QColor(22, 24, 27));
        p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(12, 12, 14),
                      hasFocus() ? 2.0 : 1.0));
        p.setBrush(face);
        p.drawEllipse(centre, body, body);

        const double fraction = double(value() - minimum()) / steps;
        const double a = qDegreesToRadians(kStartDegrees - kSweepDegrees * fraction);
        const QPointF dir(std::cos(a), -std::sin(a));
        p.setPen(QPen(QColor(250, 250, 250), std::max(2.0, side / 24.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre + dir * body * 0.25, centre + dir * body * 0.85);
    }
};

}  // namespace

Knob::Knob(QWidget* parent) : QWidget(parent), dial_(new KnobDial(this)) {
    installAccessibleControls();
    dial_->setRange(0, 10);
    dial_->setWrapping(false);
    dial_->setPageStep(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dial_);
    setFocusProxy(dial_);
    connect(dial_, &QDial::valueChanged, this, &Knob::positionChanged);
}

int Knob::maximum() const {
    return dial_->maximum();
}

// A negative maximum becomes 0. Lowering it below the current position makes the dial pull its
// value down, which also emits positionChanged.
void Knob::setMaximum(int maximum) {
    dial_->setRange(0, std::max(0, maximum));
}

int Knob::position() const {
    return dial_->value();
}

void Knob::setPosition(int position) {
    dial_->setValue(position);
}

// The event names the dial, not this widget, because the dial is the focus proxy and so the one
// that takes the focus. It is sent even when the position has not moved, as after a change of
// wording alone.
void Knob::setValueText(const QString& text) {
    if (text == valueText_) return;
    valueText_ = text;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(dial_, position());
        QAccessible::updateAccessibility(&changed);
    }
}

QSize Knob::sizeHint() const {
    return {70, 70};
}

QSize Knob::minimumSizeHint() const {
    return {40, 40};
}

}  // namespace vq
