/*
 * Turns knob and slide movements into instrument commands and keeps the readouts in step. A knob
 * change sends the scale, then updates the label, the knob's value text and the cursors. The
 * labels are also input: the position and delay handlers read the scale from their text to convert
 * divisions. In the other direction, showScale, setKnobRow and showPosition take in values from
 * outside. Texts already shown are remembered so that a language change can draw them again.
 */
#include "acquisition/scale_controls.h"

#include "acquisition/channel_positions.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/live_acquisition.h"
#include "handler/acquisition_hold.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "link/number_pattern.h"
#include "link/scale_label.h"
#include "platform/failure.h"
#include "platform/knob.h"
#include "platform/slide.h"

#include <QLabel>

namespace vq {

QString slideCaptionFor(const QString& caption, double value, const QString& unit) {
    // With " Div" and 1.5, "CH1 : 0.00 Div" has its colon at index 4, so the first 6 characters,
    // "CH1 : ", are kept and the result is "CH1 : 1.50 Div". The head survives unchanged, so the
    // result can be passed in again for the next value.
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    // A caption without a colon (a caption file may drop it) keeps its text as the name.
    const QString head = colon < 0 ? caption + QStringLiteral(" : ") : caption.left(colon + 2);
    return head + formatTwoDecimals(value) + unit;
}

ScaleControls::ScaleControls(CommandChannel& channel, ChannelPositions& positions, LiveAcquisition& live,
                             CursorReadout& cursors, const Widgets& widgets, QObject* parent)
    : QObject(parent), channel_(channel), positions_(positions), live_(live), cursors_(cursors), w_(widgets) {
    for (const Scale scale : {Scale::Chan1, Scale::Chan2, Scale::Time}) {
        connect(&knob(scale), &Knob::positionChanged, this, [this, scale](int p) { knob_Change(scale, p); });
    }
    for (Slide* slide : {&w_.slideCH1, &w_.slideCH2, &w_.slideTime, &w_.slideTrig})
        connect(slide, &Slide::valueChanging, this, [this, slide](double v) { slide_Changing(*slide, v); });
    connect(&w_.slideCH1, &Slide::pointerValueCommitted, this,
            [this](double v) { slideCH_PointerValueCommitted(1, v); });
    connect(&w_.slideCH2, &Slide::pointerValueCommitted, this,
            [this](double v) { slideCH_PointerValueCommitted(2, v); });
    connect(&w_.slideTime, &Slide::pointerValueCommitted, this,
            &ScaleControls::slideTime_PointerValueCommitted);
    connect(&w_.slideTrig, &Slide::pointerReleased, this, [this] { slideTrig_PointerReleased(); });
    // Only the knobs' value texts are set from the labels. The remembered scales stay null, which
    // marks them as not yet known.
    for (const Scale scale : {Scale::Chan1, Scale::Chan2, Scale::Time})
        knob(scale).setValueText(label(scale).text());
}

QLabel& ScaleControls::label(Scale scale) const {
    return scale == Scale::Chan1 ? w_.lblChan1 : scale == Scale::Chan2 ? w_.lblChan2 : w_.lblTime;
}

Knob& ScaleControls::knob(Scale scale) const {
    return scale == Scale::Chan1 ? w_.knobChan1 : scale == Scale::Chan2 ? w_.knobChan2 : w_.knobTime;
}

Slide& ScaleControls::positionSlide(int channel) const {
    // Channel 2 is the only one tested for; any other number gets the channel 1 slide.
    return channel == 2 ? w_.slideCH2 : w_.slideCH1;
}

QString ScaleControls::scaleLabel(Scale scale) const {
    return label(scale).text();
}

void ScaleControls::showScale(Scale scale, const QString& text) {
    shownScale_[int(scale)] = text;
    showLabel(scale, text);
    // Paints at once instead of waiting for the event loop to get round to it.
    label(scale).repaint();
}

// The label records the scale; the knob tells assistive tools the same.
void ScaleControls::showLabel(Scale scale, const QString& text) {
    label(scale).setText(text);
    knob(scale).setValueText(text);
}

void ScaleControls::setNotInitialized(const QString& text) {
    // The comparison needs the old text, so it comes before the replacement. A label that already
    // shows a scale does not match and is left alone.
    if (w_.lblTime.text() == notInitialized_) showLabel(Scale::Time, text);
    notInitialized_ = text;
}

void ScaleControls::setUnits(const QString& divisions, const QString& volts) {
    // The space is stored with the unit because the caption builder puts nothing between number
    // and unit.
    unitDiv_ = QLatin1Char(' ') + divisions;
    unitVolt_ = QLatin1Char(' ') + volts;
    captionSlidesAgain();
}

QString ScaleControls::unitOf(const Slide& slide) const {
    // Slides are told apart by address: the trigger slide is in volts, the other three in
    // divisions.
    return &slide == &w_.slideTrig ? unitVolt_ : unitDiv_;
}

void ScaleControls::captionFromValue(Slide& slide, double value) {
    slide.setCaption(slideCaptionFor(slide.caption(), value, unitOf(slide)));
    // Each slide is listed once. One that is not listed keeps the caption it was given, without a
    // value, when captions are redrawn.
    if (!captioned_.contains(&slide)) captioned_.append(&slide);
}

void ScaleControls::showStateCaptions() {
    // A null entry means no scale has been shown yet, so that label keeps its present text.
    for (const Scale scale : {Scale::Chan1, Scale::Chan2, Scale::Time})
        if (!shownScale_[int(scale)].isNull()) showLabel(scale, shownScale_[int(scale)]);
    captionSlidesAgain();
}

// Every slide moved so far is captioned again from its value, in the units in use.
void ScaleControls::captionSlidesAgain() {
    for (Slide* slide : {&w_.slideCH1, &w_.slideCH2, &w_.slideTime, &w_.slideTrig})
        if (captioned_.contains(slide)) captionFromValue(*slide, slide->value());
}

void ScaleControls::setKnobRow(Scale scale, int row) {
    // Sends nothing itself; a command follows when the knob reports the new row through
    // positionChanged.
    knob(scale).setPosition(row);
}

void ScaleControls::showPosition(int channel, double divisions) {
    positions_.setPosition(channel, divisions);
    Slide& slide = positionSlide(channel);
    // The value is set as well as the caption, because a later redraw takes the number from the
    // slide.
    slide.setValue(divisions);
    captionFromValue(slide, divisions);
}

void ScaleControls::knob_Change(Scale scale, int position) {
    // The knob's own range keeps it on a row; a position off the table is ignored.
    if (position < 0 || position >= scaleRows(scale)) return;
    channel_.SendDSOCmd(commands::setScale(scale, position));
    // The qualifier is needed: the member function scaleLabel, which returns the label's text,
    // would otherwise hide the free function that looks up a row.
    shownScale_[int(scale)] = vq::scaleLabel(scale, position);
    showLabel(scale, shownScale_[int(scale)]);
    cursors_.RefreshCursorReadout();
}

void ScaleControls::slide_Changing(Slide& slide, double value) {
    captionFromValue(slide, value);
}

void ScaleControls::slideCH_PointerValueCommitted(int channel, double value) {
    // The channel's position is sent while acquisition runs, and after a failure too.
    AcquisitionHold hold(channel_, HoldEnd::ResumeIfItRan, AcquisitionHold::Pause::Not);
    try {
        const QString text = label(channel == 2 ? Scale::Chan2 : Scale::Chan1).text();
        // Divisions times the label's number times its unit factor: 1.5 divisions at number 500
        // and factor 0.001 give 0.75.
        const double offset = value * scaleLabelNumber(text) * voltsUnitFactor(text);
        const QString command = commands::setOffset(channel, offset);
        // Stored only after the command has been built, so a failure in reading the scale leaves
        // the old position. It must precede the redraw, which shifts the trace by it.
        positions_.setPosition(channel, value);
        channel_.SendDSOCmd(command);
        // Raises a failure when the channel has no block yet. By then the command has been handed
        // over, so only the redraw is lost and the failure is logged.
        live_.redrawChannel(channel);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("slideCH%1_PointerValueCommitted : ").arg(channel) + failure.description(),
                 failure.source());
    }
    hold.end();
}

void ScaleControls::slideTime_PointerValueCommitted(double value) {
    // A failure leaves acquisition stopped.
    AcquisitionHold hold(channel_, HoldEnd::ResumeIfItRan);
    try {
        const QString text = w_.lblTime.text();
        // The same conversion with the time scale: 2 divisions at number 5 and factor 0.001 give
        // 0.01.
        channel_.SendDSOCmd(commands::setDelay(value * scaleLabelNumber(text) * timeUnitFactor(text)));
        hold.end();
    } catch (const Failure& failure) {
        LogError(QStringLiteral("slideTime_PointerValueCommitted ") + failure.description(),
                 failure.source());
    }
}

void ScaleControls::slideTrig_PointerReleased() {
    try {
        // The level is the slide's own value, with no scale applied. Dragging only rewrites the
        // caption; the command waits for the release.
        channel_.SendDSOCmd(commands::setTriggerLevel(w_.slideTrig.value()));
    } catch (const Failure& failure) {
        LogError(QStringLiteral("slideTrig_PointerReleased : ") + failure.description(), failure.source());
    }
}

}  // namespace vq
