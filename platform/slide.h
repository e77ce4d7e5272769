#pragma once

#include <QWidget>

class QLabel;
class QSlider;

namespace vq {

class SlideTrack;

// A linear front-panel slide over a real range, with its caption above the
// groove. Values move in steps of the resolution. Setting the value from code
// notifies nobody; the user's moves report valueChanging while they last and
// pointerValueCommitted when they end (mouse release, or one key or wheel step).
class Slide : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit Slide(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    void setResolution(double step);
    double resolution() const { return step_; }
    double value() const;
    void setValue(double value);
    // Moves the slide as the user's own move does, with valueChanging and
    // pointerValueCommitted (an assistive tool setting its value).
    void commitValue(double value);

    QString caption() const;
    void setCaption(const QString& caption);

    Qt::Orientation orientation() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanging(double value);
    void pointerValueCommitted(double value);
    // Mouse release on the slide: button, keyboard modifiers, pointer position.
    void pointerReleased(int button, int shift, double x, double y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildSteps(double keep);
    double valueAt(int step) const;
    void fitCaption();

    QLabel* caption_;
    SlideTrack* track_;
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    double step_ = 0.01;
    bool fromCode_ = false;
    bool captionUnfitted_ = false;  // the caption changed while the slide was hidden
    bool commitOnChange_ = false;
};

}  // namespace vq
