#pragma once

#include <QColor>
#include <QWidget>

namespace vq {

// A small round lamp showing a state by its fill colour, such as the connection.
class Indicator : public QWidget {
    Q_OBJECT

public:
    explicit Indicator(QWidget* parent = nullptr);

    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = QColor(0, 0, 255);
};

}  // namespace vq
