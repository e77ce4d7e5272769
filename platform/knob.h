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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void positionChanged(int position);

private:
    QDial* dial_;
};

}  // namespace vq
