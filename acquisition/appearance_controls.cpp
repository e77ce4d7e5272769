/*
 * Two small widgets for choosing how a plot looks: a push button that paints its current colour
 * over its face, and a strip that draws a sample line. Each setter stores its value and calls
 * update(), so the painting happens later in the event loop and several changes in a row can share
 * one repaint.
 */
#include "acquisition/appearance_controls.h"

#include <QPainter>

namespace vq {
namespace {

constexpr int kFaceInset = 5;
constexpr double kPreviewPen = 2.0;

}  // namespace

ColourButton::ColourButton(QWidget* parent) : QPushButton(parent) {
    // colour_ already holds its default here; the call is made for the tooltip, which would
    // otherwise be empty until the first change.
    setColour(colour_);
}

void ColourButton::setColour(const QColor& colour) {
    colour_ = colour;
    setToolTip(colour.name());
    update();
}

QSize ColourButton::sizeHint() const {
    return {56, QPushButton::sizeHint().height()};
}

// The style's own button, with the colour filling its face inside a thin dark rim.
void ColourButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    // An outlined rectangle is drawn one pixel larger than its size with this pen, hence the extra
    // 1: at width 56 the face covers columns 5 to 50, leaving 5 on either side.
    const QRect face = rect().adjusted(kFaceInset, kFaceInset, -kFaceInset - 1, -kFaceInset - 1);
    p.setPen(QPen(palette().color(QPalette::Shadow), 1));
    p.setBrush(colour_);
    p.drawRect(face);
}

LinePreview::LinePreview(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LinePreview::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void LinePreview::setSolid(bool solid) {
    solid_ = solid;
    update();
}

void LinePreview::setBackground(const QColor& colour) {
    background_ = colour;
    update();
}

QSize LinePreview::sizeHint() const {
    return {64, 18};
}

void LinePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    QPen pen(colour_, kPreviewPen, solid_ ? Qt::SolidLine : Qt::DotLine);
    p.setPen(pen);
    const int y = height() / 2;
    p.drawLine(4, y, width() - 5, y);
}

}  // namespace vq
