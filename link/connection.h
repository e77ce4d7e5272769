#pragma once

#include "link/panel_state.h"

#include <QString>

#include <functional>

namespace vq {

class CommandChannel;
class Ticker;

// The three scales the instrument reports and the knobs set.
enum class Scale { Chan1, Chan2, Time };

// What the user sees of the link; the window shows each state in one place.
//   Idle       blue, message 1 (after start-up)
//   NoAnswer   message 9, indicator and button unchanged
//   Acquiring  green, message 7, button message 2
//   Paused     button message 2 (a dialog holds acquisition)
//   Stopped    red, message 8, button message 3
enum class ConnectionState { Idle, NoAnswer, Acquiring, Paused, Stopped };

// The main-window controls connecting reads and writes.
class ConnectionPanel {
public:
    virtual ~ConnectionPanel() = default;

    virtual QString scaleLabel(Scale scale) const = 0;
    // Shows the text at once (it is redrawn before the next query waits).
    virtual void setScaleLabel(Scale scale, const QString& text) = 0;
    virtual int knobPosition(Scale scale) const = 0;
    // Same effect as turning the knob to that row.
    virtual void setKnobPosition(Scale scale, int row) = 0;
    // The vertical position slides of channel 1 and 2.
    virtual QString slideCaption(int channel) const = 0;
    virtual void setSlideCaption(int channel, const QString& caption) = 0;
    virtual void setSlideValue(int channel, double divisions) = 0;
    // The "Waiting" label, shown and drawn at once.
    virtual void setWaitingVisible(bool visible) = 0;
    virtual void showState(ConnectionState state) = 0;
};

// An entry of the message table by index.
using MessageText = std::function<QString(int index)>;

// One settings-table cell as text, (row, column).
using SettingsCell = std::function<QString(int row, int column)>;

inline constexpr int kBaudRateRow = 2;
inline constexpr int kPortRow = 6;

// The Connect button and the read-back of the instrument's scales and offsets.
class Connection {
public:
    Connection(CommandChannel& channel, Ticker& tmDSO, PanelState& state, ConnectionPanel& panel,
               SettingsCell cell);

    // First press connects and starts acquisition, the next stops it and
    // releases the front panel; a press while stopped by a failure restarts.
    void cmdStart_Click();
    // Applies the stored baud rate and port and reads scales and offsets back.
    void InitDSO();

private:
    void applyLineSettings();
    void readScale(Scale scale, const QString& query);
    void readOffset(int channel, const QString& scaleLabel);

    CommandChannel& channel_;
    Ticker& tmDSO_;
    PanelState& state_;
    ConnectionPanel& panel_;
    SettingsCell cell_;
    bool pressing_ = false;
};

// A position slide's caption for a new value: the caption up to its first ":"
// and the character after it, then the value "0.00" and the unit (" Div", " V").
QString slideCaptionFor(const QString& caption, double value, const QString& unit);

}  // namespace vq
