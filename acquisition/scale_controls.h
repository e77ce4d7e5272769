#pragma once

#include "link/scale_display.h"

#include <QObject>

class QLabel;

namespace vq {

class CommandChannel;
class CursorReadout;
class Knob;
class LiveAcquisition;
class Slide;
struct ChannelPositions;

// A position slide's caption for a new value: the caption up to its first ":"
// and the character after it, then the value "0.00" and the unit (" Div", " V").
QString slideCaptionFor(const QString& caption, double value, const QString& unit);

// The knobs that set volts/div and time/div, the labels that record the
// scales, and the position and trigger slides. Reading the instrument back
// writes into them through the ScaleDisplay face.
class ScaleControls : public QObject, public ScaleDisplay {
    Q_OBJECT
public:
    struct Widgets {
        Knob& knobChan1;
        Knob& knobChan2;
        Knob& knobTime;
        QLabel& lblChan1;
        QLabel& lblChan2;
        QLabel& lblTime;
        Slide& slideCH1;
        Slide& slideCH2;
        Slide& slideTime;
        Slide& slideTrig;
    };

    ScaleControls(CommandChannel& channel, ChannelPositions& positions, LiveAcquisition& live,
                  CursorReadout& cursors, const Widgets& widgets, QObject* parent = nullptr);

    void knob_Change(Scale scale, int position);
    void slide_Changing(Slide& slide, double value);
    void slideCH_PointerValueCommitted(int channel, double value);
    void slideTime_PointerValueCommitted(double value);
    void slideTrig_PointerReleased();

    QLabel& label(Scale scale) const;
    Knob& knob(Scale scale) const;
    Slide& positionSlide(int channel) const;
    Slide& timeSlide() const { return w_.slideTime; }

    QString scaleLabel(Scale scale) const override;
    void showScale(Scale scale, const QString& label) override;
    void setKnobRow(Scale scale, int row) override;
    void showPosition(int channel, double divisions) override;
    // After new captions: a scale read or chosen stays in its label, and a
    // slide's caption keeps its value under the new name.
    void showStateCaptions();

    // What the time/div readout says before the first reading, in the
    // language in use; a readout still saying the old text takes the new one.
    void setNotInitialized(const QString& text);
    // The units of the slides' captions ("Div", "V"), in the language in use;
    // every slide moved so far is captioned again from its value.
    void setUnits(const QString& divisions, const QString& volts);

private:
    void showLabel(Scale scale, const QString& text);
    QString unitOf(const Slide& slide) const;
    void captionFromValue(Slide& slide, double value);
    void captionSlidesAgain();

    CommandChannel& channel_;
    ChannelPositions& positions_;
    LiveAcquisition& live_;
    CursorReadout& cursors_;
    Widgets w_;
    QString notInitialized_ = QStringLiteral("Not Initialized");
    QString unitDiv_ = QStringLiteral(" Div");
    QString unitVolt_ = QStringLiteral(" V");
    // The slides whose caption shows a value the program wrote.
    QList<const Slide*> captioned_;
    // The scale each label shows, once one is known (index by Scale).
    QString shownScale_[3];
};

}  // namespace vq
