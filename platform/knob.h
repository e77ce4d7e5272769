#pragma once

#include <QWidget>

class QDial;

namespace vq {

// A rotary front-panel knob with one tick mark per position, 0 to maximum.
// positionChanged follows every change, whether the user turns the knob or
// code sets it, and never fires for the position it already has.
class Knob : public QWidget {
    Q_OBJECT

public:
    explicit Knob(QWidget* parent = nullptr);

    int maximum() const;
    void setMaximum(int maximum);
    int position() const;
    void setPosition(int position);

    // What the position stands for, as assistive tools read the knob's value ("500.0 mV").
    QString valueText() const { return valueText_; }
    void setValueText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void positionChanged(int position);

private:
    QDial* dial_;
    QString valueText_;
};

}  // namespace vq
