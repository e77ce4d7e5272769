#pragma once

// The instrument controls built from real widgets and composed as the main
// window composes them, talking to vq410-sim over its pseudo-terminal.

#include "test_log_capture.h"
#include "test_sim.h"

#include "acquisition/channel_positions.h"
#include "acquisition/channel_toggles.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/live_view.h"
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

struct Rig {
    vq::test::LogCapture log;
    vq::CommandChannel channel{log.log()};
    vq::SerialSettings stored{QStringLiteral("19200"), QStringLiteral("8"), QStringLiteral("1"),
                              QStringLiteral("None"), QString()};

    QWidget window;
    vq::Graph* graphDSO = new vq::Graph(&window);
    vq::TextBox* txtMsg = new vq::TextBox(&window);
    QPushButton* cmdStart = new QPushButton(QStringLiteral("Connect"), &window);
    vq::Indicator* spConnect = new vq::Indicator(&window);
    QLabel* lblConnect = new QLabel(message(1), &window);
    QLabel* lblTest = new QLabel(QStringLiteral("Waiting"), &window);
    QPushButton* cmdRunStop = new QPushButton(QStringLiteral("Stop"), &window);
    vq::Knob* knobChan1 = new vq::Knob(&window);
    vq::Knob* knobChan2 = new vq::Knob(&window);
    vq::Knob* knobTime = new vq::Knob(&window);
    QLabel* lblChan1 = new QLabel(QStringLiteral("Null"), &window);
    QLabel* lblChan2 = new QLabel(QStringLiteral("Null"), &window);
    QLabel* lblTime = new QLabel(QStringLiteral("Not Initialized"), &window);
    vq::Slide* slideCH1 = new vq::Slide(Qt::Vertical, &window);
    vq::Slide* slideCH2 = new vq::Slide(Qt::Vertical, &window);
    vq::Slide* slideTime = new vq::Slide(Qt::Horizontal, &window);
    vq::Slide* slideTrig = new vq::Slide(Qt::Vertical, &window);
    QCheckBox* cbCh1 = new QCheckBox(QStringLiteral("CH1"), &window);
    QCheckBox* cbCh2 = new QCheckBox(QStringLiteral("CH2"), &window);
    QComboBox* cbMath = new QComboBox(&window);
    QWidget* cursorFrame = new QWidget(&window);
    QRadioButton* opOff = new QRadioButton(QStringLiteral("Off"), cursorFrame);
    QRadioButton* opVoltage = new QRadioButton(QStringLiteral("V"), cursorFrame);
    QRadioButton* opTime = new QRadioButton(QStringLiteral("T"), cursorFrame);
    QComboBox* cbCurChan = new QComboBox(cursorFrame);

    std::unique_ptr<vq::LiveView> view;
    vq::LiveAcquisition* live = nullptr;
    vq::ScaleControls* scales = nullptr;
    vq::CursorReadout* cursors = nullptr;
    vq::ConnectButton* connection = nullptr;
    vq::TraceState& traces() { return view->traces(); }
    vq::ChannelPositions& positions() { return view->positions(); }

    explicit Rig(const QString& device) {
        stored.port = device;
        lblTest->hide();
        cbCh1->setChecked(true);
        opOff->setChecked(true);
        slideCH1->setCaption(QStringLiteral("Channel One Position : 0.00 V"));
        slideCH2->setCaption(QStringLiteral("Channel Two Position : 0.00 V"));
        slideTime->setCaption(QStringLiteral("Time Position : 0.00 Div"));
        slideTrig->setCaption(QStringLiteral("Trigger Level : 0.00 V"));
        graphDSO->setCursorPosition(1, 5, 5);
        graphDSO->setCursorPosition(2, 5, 5);
        view = std::make_unique<vq::LiveView>(
            channel,
            vq::LiveView::Widgets{*graphDSO,   *txtMsg,    *cmdStart,  *spConnect, *lblConnect, *lblTest,
                                  *cmdRunStop, *knobChan1, *knobChan2, *knobTime,  *lblChan1,   *lblChan2,
                                  *lblTime,    *slideCH1,  *slideCH2,  *slideTime, *slideTrig,  *cbCh1,
                                  *cbCh2,      *cbMath,    *opOff,     *opTime,    *opVoltage,  *cbCurChan},
            messageFor, [this] { return stored; });
        live = &view->live();
        scales = &view->scales();
        cursors = &view->cursors();
        connection = &view->connectButton();
    }

    // Opens the line without connecting, for setting the simulator up first.
    void openLine() { channel.applyLineSettings(stored.baudRate, stored.port); }
    // Runs one tick and waits for its block to be drawn.
    bool tickAndWait(int ms = 5000) {
        QSignalSpy drawn(&channel, &vq::CommandChannel::blockArrived);
        live->tmDSO_Timer();
        return drawn.wait(ms);
    }
    bool acquiring() const { return channel.state().acquiring(); }
};

// Program time runs this many times faster than real time in these tests.
inline constexpr double kTimeScale = 25.0;

}  // namespace acqtest
