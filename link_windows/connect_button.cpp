/*
 * Runs the Connect button and shows the link's phase beside it. A press reads the instrument back
 * if the channel is not connected, then switches acquisition and waits for the link to settle; if
 * acquisition is off after that, the panel is released and the connection dropped. The display is
 * driven apart from the press: the channel's stateChanged signal leads to showPhase, so changes
 * made elsewhere, such as a logged failure, show too.
 */
#include "link_windows/connect_button.h"

#include "link/command_channel.h"
#include "link/delay.h"
#include "link/read_back.h"
#include "link_windows/serial_setup.h"
#include "platform/dialogs.h"
#include "platform/indicator.h"

#include <QLabel>
#include <QPushButton>

namespace vq {
namespace {

constexpr int kSettleMs = 1000;
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kAmber(255, 191, 0);

}  // namespace

ConnectButton::ConnectButton(CommandChannel& channel, ScaleDisplay& display, const Widgets& widgets,
                             MessageText message, std::function<SerialSettings()> storedSettings,
                             QObject* parent)
    : QObject(parent),
      channel_(channel),
      display_(display),
      w_(widgets),
      message_(std::move(message)),
      storedSettings_(std::move(storedSettings)) {
    connect(&w_.cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(&channel_, &CommandChannel::stateChanged, this, [this](const LinkState& state) {
        // Counted only while acquiring, because linkOk also starts out false in Idle, where
        // nothing has been asked yet.
        const bool failing = state.acquiring() && state.failing();
        if (state.phase == shown_ && failing == failing_) return;
        // Stored before the call because showPhase reads it: Acquiring with a timed-out reply
        // turns amber, and green again once a block arrives.
        failing_ = failing;
        showPhase(state.phase);
    });
}

void ConnectButton::cmdStart_Click() {
    // The press waits for replies and for the link to settle while events run;
    // a second press (or a dialog's handler) meanwhile is ignored rather than nested.
    const CommandChannel::Sequence sequence(channel_);
    // The sequence object lives until the function returns, so it also covers the settling wait
    // and the message box.
    if (!sequence.started()) return;

    // A logged failure stops acquisition but leaves the connected flag set, so the next press
    // skips the read-back and goes straight to the switch.
    if (!channel_.Connected()) {
        channel_.beginConnect();
        w_.lblTest.setVisible(true);
        // Painted at once, before the read-back starts waiting for replies.
        w_.lblTest.repaint();
        // The settings are fetched at each press, so a changed port or baud rate applies to the
        // next attempt.
        const bool answered = InitDSO(channel_, storedSettings_(), display_);
        w_.lblTest.setVisible(false);
        // A line that cannot be opened says why: the instrument was never asked.
        if (!answered && channel_.state().lineDown) {
            tellLineDown();
            return;
        }
        if (!answered) {
            channel_.connectFailed();
            return;
        }
        channel_.markConnected();
    }
    // The read-back succeeds on channel 1's scale alone; a later query may still have timed out,
    // and then acquisition is not switched.
    if (!channel_.LinkOk()) return;

    channel_.toggleAcquisition();
    Delay(kSettleMs);
    // Stopped by this press, or by a failure while the link settled.
    if (!channel_.state().acquiring()) {
        channel_.UnlockDSO();
        // With the connection dropped, the next press reads the scales and offsets back again.
        channel_.markDisconnected();
    }
}

void ConnectButton::tellLineDown() {
    const QString why = channel_.lineDownReason();
    if (why.isEmpty()) return;
    // The remedy callback is optional; without one the text points to the port setting.
    const QString remedy =
        lineRemedy_ ? lineRemedy_() : QStringLiteral("Choose another port in Setup > RS-232.");
    QWidget* window = w_.cmdStart.window();
    dialogs::showMessage(window, window->windowTitle(), lineProblemText(why, remedy));
}

void ConnectButton::showPhase(LinkPhase phase) {
    shown_ = phase;
    switch (phase) {
        case LinkPhase::Idle:
            w_.spConnect.setFillColor(kBlue);
            w_.spConnect.setStateText(message_(Message::Standby));
            w_.lblConnect.setText(message_(Message::Standby));
            break;
        case LinkPhase::NoAnswer:
            // Only the label changes here; the indicator keeps the colour and text of the phase
            // before.
            w_.lblConnect.setText(message_(Message::NotResponding));
            break;
        case LinkPhase::Acquiring:
            // Blocks are still asked for, but the instrument does not answer as it should.
            w_.spConnect.setFillColor(failing_ ? kAmber : kGreen);
            w_.spConnect.setStateText(message_(failing_ ? Message::NotResponding : Message::Acquiring));
            w_.lblConnect.setText(message_(failing_ ? Message::NotResponding : Message::Acquiring));
            w_.cmdStart.setText(message_(Message::Disconnect));
            break;
        case LinkPhase::Paused:
            // The indicator and label stay as they were, so a short pause for a dialog does not
            // look like a stop.
            w_.cmdStart.setText(message_(Message::Disconnect));
            break;
        case LinkPhase::Stopped:
            w_.spConnect.setFillColor(kRed);
            w_.spConnect.setStateText(message_(Message::Stopped));
            w_.lblConnect.setText(message_(Message::Stopped));
            w_.cmdStart.setText(message_(Message::Connect));
            break;
    }
}

}  // namespace vq
