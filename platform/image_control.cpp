/*
 * Keeps one editable picture and, for each text stamped on it, a snapshot taken just before, so
 * that undoing is putting the newest snapshot back. Loading goes through setPicture, which empties
 * those snapshots and fixes the widget to the picture's size. Stamping and undoing leave that size
 * alone, so they need a repaint but no new layout. Presses are reported in picture pixels, which
 * match widget coordinates because painting starts at the origin, unscaled.
 */
#include "platform/image_control.h"

#include "platform/picture_file.h"
#include "platform/picture_printer.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace vq {
namespace {

const QColor kTextColour(255, 255, 255);
const QColor kRimColour(0, 0, 0);
constexpr int kTextPixelSize = 14;

}  // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void ImageControl::setPicture(const QImage& picture) {
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    // Pixels of the picture are pixels of the screen, so a press lands on the pixel it shows.
    picture_.setDevicePixelRatio(1.0);
    undo_.clear();
    setFixedSize(picture_.size());
    update();
}

void ImageControl::drawText(qint16 x, qint16 y, const QString& text) {
    if (text.isEmpty() || picture_.isNull()) return;
    // The snapshot must come before painting. QImage shares its pixels until written to, so the
    // copy is made when the painter opens picture_.
    undo_.push_back(picture_);
    if (int(undo_.size()) > kUndoDepth) undo_.pop_front();

    QFont font = this->font();
    font.setPixelSize(kTextPixelSize);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // drawText takes a baseline, so the ascent is added to make y the top of the text.
    const QPointF baseline(x, y + QFontMetrics(font).ascent());
    painter.setPen(kRimColour);
    for (const QPointF step : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawText(baseline + step, text);
    painter.setPen(kTextColour);
    painter.drawText(baseline, text);
    painter.end();
    update();
}

bool ImageControl::undo() {
    if (undo_.empty()) return false;
    picture_ = undo_.back();
    undo_.pop_back();
    update();
    return true;
}

void ImageControl::print() const {
    printPicture(picture_);
}

void ImageControl::save(const QString& path, int code) const {
    picture::save(picture_, path, code);
}

void ImageControl::load(const QString& path, int code) {
    // The file is read before setPicture runs, so a load that raises leaves the picture and its
    // undo steps as they were.
    setPicture(picture::load(path, code));
}

QSize ImageControl::sizeHint() const {
    return picture_.size();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (QRectF(QPointF(0, 0), picture_.size()).contains(at)) emit pressed(at.x(), at.y());
    QWidget::mousePressEvent(event);
}

}  // namespace vq
