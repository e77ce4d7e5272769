#pragma once

// The instrument controls built from real widgets and composed as the main
// window composes them, talking to vq410-sim over its pseudo-terminal.

#include "test_log_capture.h"
#include "test_sim.h"

#include "acquisition/channel_positions.h"
#include "acquisition/channel_toggles.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/front_panel.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/live_controls.h"
#include "acquisition/scale_controls.h"
#include "acquisition/trace_state.h"
#include "link/command_channel.h"
#include "link_windows/connect_button.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/slide.h"
#include "platform/text_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace acqtest {

inline QString message(int index) {
    return QStringLiteral("message %1").arg(index);
}
inline QString messageFor(vq::Message entry) {
    return message(int(entry));
}

// The front panel as the main window builds it, unlaid.
struct Rig : vq::FrontPanel {
    vq::test::LogCapture log;
    vq::CommandChannel channel{log.log()};
    vq::SerialSettings stored{QStringLiteral("19200"), QStringLiteral("8"), QStringLiteral("1"),
                              QStringLiteral("None"), QString()};

    QWidget window;
    std::unique_ptr<vq::LiveControls> view;
    // Shortcuts into objects reached through the view: null until the constructor has built it,
    // and not to be deleted here.
    vq::LiveAcquisition* live = nullptr;
    vq::ScaleControls* scales = nullptr;
    vq::CursorReadout* cursors = nullptr;
    vq::ConnectButton* connection = nullptr;
    vq::TraceState& traces() { return view->traces(); }
    vq::ChannelPositions& positions() { return view->positions(); }

    explicit Rig(const QString& device) {
        stored.port = device;
        buildFrontPanel();
        for (QWidget* control : frontPanelControls()) control->setParent(&window);
        view = std::make_unique<vq::LiveControls>(channel, vq::LiveControls::widgetsOf(*this), messageFor,
                                                  [this] { return stored; });
        live = &view->live();
        scales = &view->scales();
        cursors = &view->cursors();
        connection = &view->connectButton();
        // As the window's start-up ends.
        connection->showPhase(vq::LinkPhase::Idle);
    }

    // Opens the line without connecting, for setting the simulator up first.
    void openLine() { channel.applyLineSettings(stored.baudRate, stored.port); }
    // Runs one tick and waits for its block to be drawn.
    bool tickAndWait(int ms = 5000) {
        // wait() runs an event loop and reports only a signal that arrives during it, so the block
        // has to come in after tmDSO_Timer() has returned. The result is false when ms real
        // milliseconds pass without one.
        QSignalSpy drawn(&channel, &vq::CommandChannel::blockArrived);
        live->tmDSO_Timer();
        return drawn.wait(ms);
    }
    // Asks the channel, not the connect button, so a test can check the real state and the shown
    // phase separately.
    bool acquiring() const { return channel.state().acquiring(); }
};

// Program time runs this many times faster than real time in these tests.
inline constexpr double kTimeScale = 25.0;

}  // namespace acqtest
