/*
 * Shows a saved picture scaled to the label, keeping the full-size original so that each resize
 * scales from it and not from an already shrunken copy.
 */
#include "files/preview_picture.h"

#include <QPixmap>
#include <QResizeEvent>

namespace vq {

PreviewPicture::PreviewPicture(QSize preferred, QWidget* parent) : QLabel(parent), preferred_(preferred) {
    setMaximumSize(preferred_);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PreviewPicture::setPicture(const QImage& picture) {
    picture_ = picture;
    scaleToFit();
}

void PreviewPicture::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size() != event->oldSize()) scaleToFit();
}

void PreviewPicture::scaleToFit() {
    if (picture_.isNull()) {
        clear();
        return;
    }
    // A 640 x 480 picture in a room of 316 x 196 becomes 261 x 196.
    const QSize room = contentsRect().size() - QSize(2, 2);
    setPixmap(QPixmap::fromImage(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace vq
