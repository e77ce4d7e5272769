#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <deque>

namespace vq {

// An editable picture shown at its own size: text stamped at a pixel, drawings
// taken back one by one, printing, and saving and loading by the program's
// picture-format codes (platform/picture_file.h).
class ImageControl : public QWidget {
    Q_OBJECT

public:
    // Drawings kept for undo; the oldest is forgotten beyond this.
    static constexpr int kUndoDepth = 32;

    explicit ImageControl(QWidget* parent = nullptr);

    // New content, one picture pixel to a screen pixel; nothing is left to undo.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // Draws the text with its top left corner at pixel (x, y), light with a
    // dark rim, so that it shows on any graph colours. Empty text draws nothing.
    void drawText(qint16 x, qint16 y, const QString& text);
    // Takes back the last drawing; false when there is none.
    bool undo();
    int undoSteps() const { return int(undo_.size()); }

    // Raise vq::Failure.
    void print() const;
    void save(const QString& path, int code) const;
    void load(const QString& path, int code);

    QSize sizeHint() const override;

signals:
    // A mouse button went down on the picture at (x, y), in its pixels.
    void pressed(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    std::deque<QImage> undo_;
};

}  // namespace vq
