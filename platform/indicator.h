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
    // What the colour means now, as assistive tools read the lamp ("Acquiring").
    QString stateText() const { return stateText_; }
    void setStateText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = QColor(0, 0, 255);
    QString stateText_;
};

}  // namespace vq
