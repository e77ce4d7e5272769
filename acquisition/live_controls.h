#pragma once

#include "acquisition/channel_positions.h"
#include "acquisition/live_snapshot.h"
#include "acquisition/trace_state.h"
#include "language/messages.h"
#include "link/line_settings.h"

#include <QObject>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vq {

class ChannelToggles;
class CommandChannel;
class ConnectButton;
class CursorReadout;
struct FrontPanel;
class Graph;
class Indicator;
class Knob;
class LiveAcquisition;
class ScaleControls;
class Slide;
class TextBox;

// The main window's instrument controls composed once: the Connect button,
// the live traces, the scale knobs and slides, the cursors and the channel
// toggles, with the trace state and positions they share. The window and the
// tests build this same composition over their widgets.
class LiveControls : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        Graph& graphDSO;
        TextBox& txtMsg;
        QPushButton& cmdStart;
        Indicator& spConnect;
        QLabel& lblConnect;
        QLabel& lblTest;
        QPushButton& cmdRunStop;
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
        QCheckBox& cbCh1;
        QCheckBox& cbCh2;
        QComboBox& cbMath;
        QRadioButton& opOff;
        QRadioButton& opTime;
        QRadioButton& opVoltage;
        QComboBox& cbCurChan;
    };

    // The front panel's controls as the composition drives them.
    static Widgets widgetsOf(const FrontPanel& panel);

    LiveControls(CommandChannel& channel, const Widgets& widgets, MessageText message,
                 std::function<SerialSettings()> storedSettings, QObject* parent = nullptr);
    ~LiveControls() override;

    TraceState& traces() { return traces_; }
    ChannelPositions& positions() { return positions_; }
    LiveAcquisition& live() { return *live_; }
    CursorReadout& cursors() { return *cursors_; }
    ScaleControls& scales() { return *scales_; }
    ChannelToggles& toggles() { return *toggles_; }
    ConnectButton& connectButton() { return *connect_; }
    // The traces, scales and positions as shown now.
    LiveSnapshot snapshot() const;
    // After a language change: every caption that says what state the
    // instrument and the controls are in is drawn again from that state.
    void showStateCaptions();

private:
    CommandChannel& channel_;
    TraceState traces_;
    ChannelPositions positions_;
    std::unique_ptr<LiveAcquisition> live_;
    std::unique_ptr<CursorReadout> cursors_;
    std::unique_ptr<ScaleControls> scales_;
    std::unique_ptr<ChannelToggles> toggles_;
    std::unique_ptr<ConnectButton> connect_;
};

}  // namespace vq
