#pragma once

// The acquisition controls built from real widgets, talking to vq410-sim
// over its pseudo-terminal, wired as the main window wires them.

#include "test_log_capture.h"
#include "test_sim.h"

#include "acquisition/channel_toggles.h"
#include "acquisition/connection_controls.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/scale_controls.h"
#include "acquisition/trace_state.h"
#include "link/command_channel.h"
#include "link/panel_state.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/serial_port.h"
#include "platform/slide.h"
#include "platform/ticker.h"
#include "platform/text_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace acqtest {

inline QString message(int index) { return QStringLiteral("message %1").arg(index); }

struct Rig {
    vq::test::LogCapture log;
    vq::SerialPort port;
    vq::Ticker tmDSO{1200};
    vq::LinkTiming timing;
    vq::CommandChannel channel{port, tmDSO, timing};
    vq::PanelState panelState;
    vq::TraceState traces;
    QString baudCell = QStringLiteral("19200");
    QString portCell;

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

    std::unique_ptr<vq::LiveAcquisition> live;
    std::unique_ptr<vq::CursorReadout> cursors;
    std::unique_ptr<vq::ScaleControls> scales;
    std::unique_ptr<vq::ChannelToggles> toggles;
    std::unique_ptr<vq::ConnectionControls> connection;

    explicit Rig(const QString& device) : portCell(device) {
        lblTest->hide();
        cbCh1->setChecked(true);
        opOff->setChecked(true);
        slideCH1->setCaption(QStringLiteral("Channel One Position : 0.00 V"));
        slideCH2->setCaption(QStringLiteral("Channel Two Position : 0.00 V"));
        slideTime->setCaption(QStringLiteral("Time Position : 0.00 Div"));
        slideTrig->setCaption(QStringLiteral("Trigger Level : 0.00 V"));
        graphDSO->setCursorPosition(1, 5, 5);
        graphDSO->setCursorPosition(2, 5, 5);

        live = std::make_unique<vq::LiveAcquisition>(channel, tmDSO, *graphDSO, *txtMsg, *cmdRunStop, traces,
                                                     panelState, message);
        cursors = std::make_unique<vq::CursorReadout>(
            *graphDSO, traces,
            vq::CursorReadout::Widgets{*opOff, *opTime, *opVoltage, *cbCurChan, *lblChan1, *lblChan2, *lblTime});
        scales = std::make_unique<vq::ScaleControls>(
            channel, panelState, *live, *cursors,
            vq::ScaleControls::Widgets{*knobChan1, *knobChan2, *knobTime, *lblChan1, *lblChan2, *lblTime,
                                       *slideCH1, *slideCH2, *slideTime, *slideTrig});
        toggles = std::make_unique<vq::ChannelToggles>(channel, traces, *graphDSO, *cbCh1, *cbCh2, *cbMath);
        connection = std::make_unique<vq::ConnectionControls>(
            channel, tmDSO, panelState, *scales,
            vq::ConnectionControls::Widgets{*cmdStart, *spConnect, *lblConnect, *lblTest}, message,
            [this](int row, int column) -> QString {
                if (column != 0) return QString();
                return row == vq::kBaudRateRow ? baudCell : row == vq::kPortRow ? portCell : QString();
            });
        // As the main window does: a logged failure halts acquisition and shows it.
        QObject::connect(&log.log(), &vq::ErrorLog::logged, &window, [this] {
            tmDSO.setEnabled(false);
            connection->acquisitionHalted();
        });
    }

    // Opens the line without connecting, for setting the simulator up first.
    void openLine() {
        port.setBaudRate(19200);
        port.setPortNumber(portCell);
        timing.BaudRate = 19200;
    }
    // Runs one tick and waits for its block to be drawn.
    bool tickAndWait(int ms = 5000) {
        QSignalSpy drawn(&port, &vq::SerialPort::dataReady);
        live->tmDSO_Timer();
        return drawn.wait(ms);
    }
};

// Program time runs this many times faster than real time in these tests.
inline constexpr double kTimeScale = 25.0;

}  // namespace acqtest
