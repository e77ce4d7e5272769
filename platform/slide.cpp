/*
 * Presents a range of real numbers as a captioned fader by running an integer slider from 0 to N
 * steps and converting at its edges. Changing the range or resolution reads the current value
 * first, stores the new settings, then remaps the track and puts the value back. A user's move
 * arrives as an action, then a value change, then, for a drag, a release. fromCode_ makes the
 * value handler ignore moves made by code, and commitOnChange_ carries from the action to the
 * value change whether that move is already final.
 */
#include "platform/slide.h"

#include "platform/accessible_controls.h"
#include "platform/failure.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vq {
namespace {

constexpr int kCaptionPointSize = 9;
constexpr int kMinCaptionPointSize = 6;
constexpr int kMaxSteps = 1000000;
constexpr int kMaxTicks = 12;

// Decimal places a number needs, so that stepped values print and compare cleanly.
int decimalsOf(double v) {
    // Tries each power of ten until the scaled number is whole within the tolerance: 0.25 gives
    // 0.25, 2.5, 25 and so returns 2. A number such as 1/3 never gets there and returns 12.
    for (int d = 0; d < 12; ++d) {
        const double scaled = std::abs(v) * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6) return d;
    }
    return 12;
}

}  // namespace

// The groove and handle of a slide: a fader painted in the rectangles the
// widget style hit-tests, and a press beside the handle jumps it there.
class SlideTrack : public QSlider {
public:
    using QSlider::QSlider;
    // Called after QSlider has handled the release, so a drag's commit has already gone out.
    std::function<void(QMouseEvent*)> released;
    // Slider steps between two marks, set by rebuildSteps; 0 draws no marks.
    int tickEvery = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QRect handle =
                style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
            if (!handle.contains(e->position().toPoint())) {
                // The slider must be down before it moves: the action handler then takes the jump
                // for a drag and holds the commit until release.
                setSliderDown(true);
                setSliderPosition(valueAtPixel(opt, handle, e->position().toPoint()));
            }
        }
        // The handle now lies under the pointer, so the base class can go on with an ordinary drag
        // from here.
        QSlider::mousePressEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        QSlider::mouseReleaseEvent(e);
        if (released) released(e);
    }

    void paintEvent(QPaintEvent*) override;

private:
    int valueAtPixel(const QStyleOptionSlider& opt, const QRect& handle, QPoint pos) const {
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const bool horizontal = orientation() == Qt::Horizontal;
        const int length = horizontal ? handle.width() : handle.height();
        // The handle's travel is the groove less one handle length; paintEvent uses the same
        // figure, so marks and clicks agree.
        const int span = (horizontal ? groove.width() : groove.height()) - length;
        // Half a handle is taken off to centre it on the pointer. With a 200 pixel groove at 0 and
        // a 20 pixel handle, a click at 100 gives 90 of 180, the middle. Positions outside the
        // travel yield the end values.
        const int p = horizontal ? pos.x() - groove.x() - length / 2 : pos.y() - groove.y() - length / 2;
        return QStyle::sliderValueFromPosition(minimum(), maximum(), p, span, opt.upsideDown);
    }
};

void SlideTrack::paintEvent(QPaintEvent*) {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Tick marks on the far side of the groove, one per tick interval.
    p.setPen(QPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid), 1));
    const int length = horizontal ? handle.width() : handle.height();
    const int span = (horizontal ? groove.width() : groove.height()) - length;
    if (tickEvery > 0) {
        for (int v = minimum(); v <= maximum(); v += tickEvery) {
            // Half a handle length is added so that a mark lines up with the handle's centre at
            // that step.
            const int at =
                QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, opt.upsideDown) + length / 2;
            if (horizontal)
                p.drawLine(QPointF(groove.x() + at + 0.5, height() - 5),
                           QPointF(groove.x() + at + 0.5, height() - 1));
            else
                p.drawLine(QPointF(width() - 5, groove.y() + at + 0.5),
                           QPointF(width() - 1, groove.y() + at + 0.5));
        }
    }

    // A narrow sunken channel along the groove.
    const QPointF c = QRectF(groove).center();
    // The channel covers just the path of the handle's centre, hence the half-length inset at both
    // ends.
    const QRectF channel = horizontal ? QRectF(groove.left() + length / 2.0, c.y() - 2.5, span, 5)
                                      : QRectF(c.x() - 2.5, groove.top() + length / 2.0, 5, span);
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.setBrush(QColor(40, 42, 46));
    p.drawRoundedRect(channel, 2, 2);

    // The fader cap: a metallic block with a centre line.
    const QRectF cap = QRectF(handle).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(cap.topLeft(), horizontal ? cap.topRight() : cap.bottomLeft());
    g.setColorAt(0.0, QColor(205, 208, 212));
    g.setColorAt(0.5, QColor(150, 154, 160));
    g.setColorAt(1.0, QColor(95, 98, 104));
    p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(30, 30, 34), 1));
    p.setBrush(g);
    p.drawRoundedRect(cap, 2, 2);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    const QPointF hc = cap.center();
    if (horizontal)
        p.drawLine(QPointF(hc.x(), cap.top() + 3), QPointF(hc.x(), cap.bottom() - 3));
    else
        p.drawLine(QPointF(cap.left() + 3, hc.y()), QPointF(cap.right() - 3, hc.y()));
}

Slide::Slide(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), track_(new SlideTrack(orientation, this)) {
    installAccessibleControls();
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setObjectName(QStringLiteral("caption"));
    // The marks are drawn by paintEvent; this setting makes the slider allow room for them.
    track_->setTickPosition(orientation == Qt::Horizontal ? QSlider::TicksBelow : QSlider::TicksRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(caption_);
    layout->addWidget(track_, 1, orientation == Qt::Horizontal ? Qt::Alignment() : Qt::AlignHCenter);
    if (orientation == Qt::Vertical)
        track_->setMinimumHeight(120);
    else
        track_->setMinimumWidth(120);
    setFocusProxy(track_);

    // QAbstractSlider emits this before it changes the value, so the flag is ready when
    // valueChanged runs.
    connect(track_, &QAbstractSlider::actionTriggered, this, [this](int) {
        // A drag commits on release; a key, wheel or page step commits at once.
        commitOnChange_ = !track_->isSliderDown();
    });
    connect(track_, &QAbstractSlider::valueChanged, this, [this](int step) {
        if (fromCode_) return;
        const double v = valueAt(step);
        emit valueChanging(v);
        if (commitOnChange_) {
            // Cleared before emitting, so one action commits once.
            commitOnChange_ = false;
            emit pointerValueCommitted(v);
        }
    });
    // Also fires when the handle is pressed and let go without moving, which commits the unchanged
    // value.
    connect(track_, &QAbstractSlider::sliderReleased, this, [this] { emit pointerValueCommitted(value()); });
    track_->released = [this](QMouseEvent* e) {
        emit pointerReleased(int(e->button()), int(e->modifiers()), e->position().x(), e->position().y());
    };
    rebuildSteps(0.0);
}

Qt::Orientation Slide::orientation() const {
    return track_->orientation();
}

void Slide::setRange(double minimum, double maximum) {
    // Equal bounds are accepted and leave a single step. The check precedes any assignment, so a
    // refused range changes nothing.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum)
        throw Failure(kProgramSource,
                      QStringLiteral("Invalid slide range %1 to %2").arg(minimum).arg(maximum));
    // Must be read before the fields change, because value() converts the track's step with them.
    const double keep = value();
    minimum_ = minimum;
    maximum_ = maximum;
    rebuildSteps(keep);
}

void Slide::setResolution(double step) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(step > 0.0) || !std::isfinite(step))
        throw Failure(kProgramSource, QStringLiteral("Invalid slide resolution %1").arg(step));
    const double keep = value();
    step_ = step;
    rebuildSteps(keep);
}

// Maps the real range onto whole slider steps and picks a tick interval of 1, 2 or 5 x 10^k.
void Slide::rebuildSteps(double keep) {
    const double span = maximum_ - minimum_;
    // The limit is applied while the count is still a double, so the conversion to int cannot
    // overflow.
    const int steps = int(std::min<double>(kMaxSteps, std::round(span / step_)));
    // A shorter range can clamp the track and emit valueChanged, which must not pass for a user's
    // move.
    fromCode_ = true;
    track_->setRange(0, steps);
    track_->setSingleStep(std::max(1, steps / 80));
    fromCode_ = false;
    // The larger of span and step keeps the logarithm's argument above zero when the range is a
    // single point.
    double unit = std::pow(10.0, std::floor(std::log10(std::max(span, step_))));
    // Takes the finest unit that gives at most 12 intervals. For 0 to 30 in steps of 0.5 the unit
    // starts at 10; 1 gives 30 intervals and 2 gives 15, so 5 is chosen with 6, and tickEvery
    // becomes 10 steps.
    for (double m : {0.1, 0.2, 0.5, 1.0}) {
        if (span / (unit * m) <= kMaxTicks) {
            unit *= m;
            break;
        }
    }
    track_->tickEvery = std::max(1, int(std::round(unit / step_)));
    track_->setPageStep(track_->tickEvery);
    setValue(keep);
    track_->update();
}

double Slide::valueAt(int step) const {
    // The step count is rounded, so the last step can overshoot: 0 to 1 by 0.4 has 3 steps, and
    // 1.2 is held to 1.
    const double v = std::min(maximum_, minimum_ + step * step_);
    // Rounding to the decimals of the step and minimum removes binary residue, so 3 steps of 0.1
    // read as 0.3.
    const double scale = std::pow(10.0, std::max(decimalsOf(step_), decimalsOf(minimum_)));
    return std::round(v * scale) / scale;
}

double Slide::value() const {
    return valueAt(track_->value());
}

void Slide::setValue(double value) {
    // NaN would pass through the clamp and has no valid conversion to int.
    if (std::isnan(value)) value = minimum_;
    const double clamped = std::clamp(value, minimum_, maximum_);
    fromCode_ = true;
    // A key pressed at the end of the range triggers an action but no value change, leaving the
    // flag set; it is dropped here.
    commitOnChange_ = false;
    // Snaps to the nearest step: with the default range and resolution, 0.337 becomes step 34 and
    // reads back as 0.34.
    track_->setValue(int(std::round((clamped - minimum_) / step_)));
    fromCode_ = false;
}

void Slide::commitValue(double value) {
    setValue(value);
    // Reads the value back so that both signals carry the clamped, snapped number. They are
    // emitted even if nothing moved.
    const double v = this->value();
    emit valueChanging(v);
    emit pointerValueCommitted(v);
}

QString Slide::caption() const {
    return caption_->text();
}

// A hidden slide fits its caption once it is shown, at the width its layout
// gives it then: fitted before, each step down would load a font for nothing.
void Slide::setCaption(const QString& caption) {
    caption_->setText(caption);
    if (isVisible())
        fitCaption();
    else
        captionUnfitted_ = true;
}

// Wide enough for the whole caption at its normal size.
QSize Slide::sizeHint() const {
    // Measured at the normal size, not the current one; otherwise a caption shrunk by fitCaption
    // would shrink the hint as well.
    QFont f = caption_->font();
    f.setPointSize(kCaptionPointSize);
    const int captionWidth = QFontMetrics(f).horizontalAdvance(caption_->text()) + 12;
    const QSize base = QWidget::sizeHint();
    return {std::max(base.width(), captionWidth), base.height()};
}

QSize Slide::minimumSizeHint() const {
    const QSize base = QWidget::minimumSizeHint();
    return {std::max(base.width(), sizeHint().width()), base.height()};
}

void Slide::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitCaption();
}

void Slide::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A resize before showing may already have fitted the caption and cleared the flag.
    if (captionUnfitted_) fitCaption();
}

// A caption wider than the slide shrinks its font rather than being clipped.
void Slide::fitCaption() {
    captionUnfitted_ = false;
    QFont f = caption_->font();
    const int available = std::max(40, width() - 6);
    // Starts again from the normal size each time, so a caption that had shrunk grows back when
    // the slide widens. At the minimum size the loop stops even if the text is still too wide.
    int size = kCaptionPointSize;
    f.setPointSize(size);
    while (size > kMinCaptionPointSize && QFontMetrics(f).horizontalAdvance(caption_->text()) > available)
        f.setPointSize(--size);
    caption_->setFont(f);
}

}  // namespace vq
