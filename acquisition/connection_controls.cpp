/*
 * Shows the link's state on the Connect button, its label and the lamp, and lends the scale
 * controls to Connection through the ConnectionPanel interface. A click on the button goes to
 * Connection, which can report back through showState; the command channel's started and paused
 * signals lead there as well. Because state_ changes only in showState, acquisitionHalted can rely
 * on it to decide whether anything was running.
 */
#include "acquisition/connection_controls.h"

#include "acquisition/scale_controls.h"
#include "link/command_channel.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/slide.h"

#include <QLabel>
#include <QPushButton>

namespace vq {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

}  // namespace

// Connection receives *this while this constructor is still running. scales_, w_ and message_ are
// declared before connection_ and so are already set by then; keep that order, because the panel
// methods use them.
ConnectionControls::ConnectionControls(CommandChannel& channel, Ticker& tmDSO, PanelState& state,
                                       ScaleControls& scales, const Widgets& widgets, MessageText message,
                                       SettingsCell cell, QObject* parent)
    : QObject(parent), scales_(scales), w_(widgets), message_(std::move(message)),
      connection_(std::make_unique<Connection>(channel, tmDSO, state, *this, std::move(cell))) {
    connect(&w_.cmdStart, &QPushButton::clicked, this, [this] { connection_->cmdStart_Click(); });
    connect(&channel, &CommandChannel::acquisitionStarted, this,
            [this] { showState(ConnectionState::Acquiring); });
    connect(&channel, &CommandChannel::acquisitionPaused, this, [this] { showState(ConnectionState::Paused); });
}

ConnectionControls::~ConnectionControls() = default;

void ConnectionControls::acquisitionHalted() {
    // Idle and NoAnswer are left alone: no acquisition was shown as running, so a failure there
    // must not turn the lamp red or change the button's text.
    if (state_ == ConnectionState::Acquiring || state_ == ConnectionState::Paused)
        showState(ConnectionState::Stopped);
}

QString ConnectionControls::scaleLabel(Scale scale) const { return scales_.scaleLabel(scale).text(); }

void ConnectionControls::setScaleLabel(Scale scale, const QString& text) {
    QLabel& label = scales_.scaleLabel(scale);
    label.setText(text);
    // setText alone only schedules a repaint. repaint() draws at once, so the new text appears
    // even while the caller keeps the event loop from running.
    label.repaint();
}

int ConnectionControls::knobPosition(Scale scale) const { return scales_.knob(scale).position(); }

void ConnectionControls::setKnobPosition(Scale scale, int row) { scales_.knob(scale).setPosition(row); }

QString ConnectionControls::slideCaption(int channel) const { return scales_.positionSlide(channel).caption(); }

void ConnectionControls::setSlideCaption(int channel, const QString& caption) {
    scales_.positionSlide(channel).setCaption(caption);
}

void ConnectionControls::setSlideValue(int channel, double divisions) {
    scales_.positionSlide(channel).setValue(divisions);
}

void ConnectionControls::setWaitingVisible(bool visible) {
    w_.lblTest.setVisible(visible);
    // Drawn at once, so the label can be seen before a wait that holds up painting. Hiding it can
    // wait for the next ordinary repaint.
    if (visible) w_.lblTest.repaint();
}

void ConnectionControls::showState(ConnectionState state) {
    state_ = state;
    // Each case sets only what changes and the rest carries over from the state before: NoAnswer
    // keeps the lamp's colour, and Paused changes just the button's text, so after Acquiring the
    // lamp stays green.
    switch (state) {
    case ConnectionState::Idle:
        w_.spConnect.setFillColor(kBlue);
        w_.lblConnect.setText(message_(1));
        break;
    case ConnectionState::NoAnswer:
        w_.lblConnect.setText(message_(9));
        break;
    case ConnectionState::Acquiring:
        w_.spConnect.setFillColor(kGreen);
        w_.lblConnect.setText(message_(7));
        w_.cmdStart.setText(message_(2));
        break;
    case ConnectionState::Paused:
        w_.cmdStart.setText(message_(2));
        break;
    case ConnectionState::Stopped:
        w_.spConnect.setFillColor(kRed);
        w_.lblConnect.setText(message_(8));
        w_.cmdStart.setText(message_(3));
        break;
    }
}

}  // namespace vq
