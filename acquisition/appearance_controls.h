#pragma once

#include <QColor>
#include <QPushButton>
#include <QWidget>

namespace vq {

// A push button whose face shows a colour, as a colour choice is offered.
class ColourButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColourButton(QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::black;
};

// A short horizontal line in a plot's colour, solid or dotted, drawn on the
// plot area's colour so that it looks as the trace will.
class LinePreview : public QWidget {
    Q_OBJECT

public:
    explicit LinePreview(QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    bool solid() const { return solid_; }
    void setSolid(bool solid);
    QColor background() const { return background_; }
    void setBackground(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::white;
    QColor background_ = Qt::black;
    bool solid_ = true;
};

}  // namespace vq
