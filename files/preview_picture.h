#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>

namespace vq {

// A saved waveform's picture in the browser: it asks for `preferred` pixels
// and gives up to half of them when the dialog lacks the room (a small screen,
// a tall font), showing the picture whole at whatever size it gets.
class PreviewPicture : public QLabel {
public:
    PreviewPicture(QSize preferred, QWidget* parent = nullptr);

    // A null image clears the preview.
    void setPicture(const QImage& picture);

    QSize sizeHint() const override { return preferred_; }
    QSize minimumSizeHint() const override { return preferred_ / 2; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scaleToFit();

    QSize preferred_;
    QImage picture_;
};

}  // namespace vq
