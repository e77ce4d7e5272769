#pragma once

#include "link/connection.h"

#include <QObject>

class QLabel;

namespace vq {

class CommandChannel;
class CursorReadout;
class Knob;
class LiveAcquisition;
class Slide;

// The knobs that set volts/div and time/div, the labels that record the
// scales, and the position and trigger slides.
class ScaleControls : public QObject {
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

    ScaleControls(CommandChannel& channel, PanelState& panel, LiveAcquisition& live, CursorReadout& cursors,
                  const Widgets& widgets, QObject* parent = nullptr);

    void knob_Change(Scale scale, int position);
    void slide_Changing(Slide& slide, double value);
    void slideCH_PointerValueCommitted(int channel, double value);
    void slideTime_PointerValueCommitted(double value);
    void slideTrig_PointerReleased();

    QLabel& scaleLabel(Scale scale) const;
    Knob& knob(Scale scale) const;
    Slide& positionSlide(int channel) const;

private:
    void connectKnob(Knob& knob, Scale scale);
    void connectCaption(Slide& slide);

    CommandChannel& channel_;
    PanelState& panel_;
    LiveAcquisition& live_;
    CursorReadout& cursors_;
    Widgets w_;
};

}  // namespace vq
