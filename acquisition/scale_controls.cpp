#include "acquisition/scale_controls.h"

#include "acquisition/cursor_readout.h"
#include "acquisition/live_acquisition.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/number_pattern.h"
#include "link/scale_label.h"
#include "link/scale_tables.h"
#include "platform/failure.h"
#include "platform/knob.h"
#include "platform/slide.h"

#include <QLabel>

namespace vq {

ScaleControls::ScaleControls(CommandChannel& channel, PanelState& panel, LiveAcquisition& live,
                             CursorReadout& cursors, const Widgets& widgets, QObject* parent)
    : QObject(parent), channel_(channel), panel_(panel), live_(live), cursors_(cursors), w_(widgets) {
    w_.knobChan1.setMaximum(kVoltsDivRows - 1);
    w_.knobChan2.setMaximum(kVoltsDivRows - 1);
    w_.knobTime.setMaximum(kTimeDivRows - 1);
    w_.slideCH1.setRange(-4, 4);
    w_.slideCH2.setRange(-4, 4);
    w_.slideTime.setRange(-5, 5);
    w_.slideTrig.setRange(-12, 12);

    connectKnob(w_.knobChan1, Scale::Chan1);
    connectKnob(w_.knobChan2, Scale::Chan2);
    connectKnob(w_.knobTime, Scale::Time);
    for (Slide* slide : {&w_.slideCH1, &w_.slideCH2, &w_.slideTime, &w_.slideTrig}) connectCaption(*slide);
    connect(&w_.slideCH1, &Slide::pointerValueCommitted, this,
            [this](double v) { slideCH_PointerValueCommitted(1, v); });
    connect(&w_.slideCH2, &Slide::pointerValueCommitted, this,
            [this](double v) { slideCH_PointerValueCommitted(2, v); });
    connect(&w_.slideTime, &Slide::pointerValueCommitted, this,
            &ScaleControls::slideTime_PointerValueCommitted);
    connect(&w_.slideTrig, &Slide::pointerReleased, this, [this] { slideTrig_PointerReleased(); });
}

void ScaleControls::connectKnob(Knob& knob, Scale scale) {
    connect(&knob, &Knob::positionChanged, this, [this, scale](int p) { knob_Change(scale, p); });
}

void ScaleControls::connectCaption(Slide& slide) {
    connect(&slide, &Slide::valueChanging, this, [this, &slide](double v) { slide_Changing(slide, v); });
}

QLabel& ScaleControls::scaleLabel(Scale scale) const {
    return scale == Scale::Chan1 ? w_.lblChan1 : scale == Scale::Chan2 ? w_.lblChan2 : w_.lblTime;
}

Knob& ScaleControls::knob(Scale scale) const {
    return scale == Scale::Chan1 ? w_.knobChan1 : scale == Scale::Chan2 ? w_.knobChan2 : w_.knobTime;
}

Slide& ScaleControls::positionSlide(int channel) const {
    return channel == 2 ? w_.slideCH2 : w_.slideCH1;
}

void ScaleControls::knob_Change(Scale scale, int position) {
    const bool time = scale == Scale::Time;
    // The knob's own range keeps it on a row; a position off the table is ignored.
    if (position < 0 || position >= (time ? kTimeDivRows : kVoltsDivRows)) return;
    const QString header = time ? QStringLiteral(":TIM:SCAL ")
                                : QStringLiteral(":CHAN%1:SCAL ").arg(scale == Scale::Chan1 ? 1 : 2);
    channel_.SendDSOCmd(header + (time ? timeDivValue(position) : voltsDivValue(position)));
    scaleLabel(scale).setText(time ? timeDivLabel(position) : voltsDivLabel(position));
    cursors_.RefreshCursorReadout();
}

void ScaleControls::slide_Changing(Slide& slide, double value) {
    const QString unit = &slide == &w_.slideTrig ? QStringLiteral(" V") : QStringLiteral(" Div");
    slide.setCaption(slideCaptionFor(slide.caption(), value, unit));
}

void ScaleControls::slideCH_PointerValueCommitted(int channel, double value) {
    try {
        const QString label = scaleLabel(channel == 2 ? Scale::Chan2 : Scale::Chan1).text();
        const double offset = value * scaleLabelNumber(label) * voltsUnitFactor(label);
        const QString text = formatNumberPattern(offset);
        panel_.setPosition(channel, value);
        channel_.SendDSOCmd(QStringLiteral(":CHAN%1:OFFS ").arg(channel) + text);
        live_.redrawChannel(channel);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("slideCH%1_PointerValueCommitted : ").arg(channel) + failure.description(),
                 failure.source());
    }
    channel_.StartAcq();
}

void ScaleControls::slideTime_PointerValueCommitted(double value) {
    channel_.StopAcq();
    try {
        const QString label = w_.lblTime.text();
        const double delay = value * scaleLabelNumber(label) * timeUnitFactor(label);
        channel_.SendDSOCmd(QStringLiteral(":TIM:DEL ") + formatNumberPattern(delay));
        channel_.StartAcq();
    } catch (const Failure& failure) {
        LogError(QStringLiteral("slideTime_PointerValueCommitted ") + failure.description(), failure.source());
    }
}

void ScaleControls::slideTrig_PointerReleased() {
    try {
        channel_.SendDSOCmd(QStringLiteral(":TRIG:LEV ") + formatNumberPattern(w_.slideTrig.value()));
    } catch (const Failure& failure) {
        LogError(QStringLiteral("slideTrig_PointerReleased : ") + failure.description(), failure.source());
    }
}

}  // namespace vq
