#pragma once

#include "link/connection.h"

#include <QObject>

#include <memory>

class QLabel;
class QPushButton;

namespace vq {

class CommandChannel;
class Indicator;
class ScaleControls;
class Ticker;

// The Connect button with its status label and lamp. It shows the state the
// link is in, in this one place, and gives connecting the window's scale
// controls to read back into.
class ConnectionControls : public QObject, public ConnectionPanel {
    Q_OBJECT
public:
    struct Widgets {
        QPushButton& cmdStart;
        Indicator& spConnect;
        QLabel& lblConnect;
        QLabel& lblTest;
    };

    ConnectionControls(CommandChannel& channel, Ticker& tmDSO, PanelState& state, ScaleControls& scales,
                       const Widgets& widgets, MessageText message, SettingsCell cell,
                       QObject* parent = nullptr);
    ~ConnectionControls() override;

    Connection& connection() { return *connection_; }
    ConnectionState state() const { return state_; }
    // A logged failure has switched acquisition off: a window that showed it
    // running shows it stopped, and the next Connect press restarts it.
    void acquisitionHalted();

    QString scaleLabel(Scale scale) const override;
    void setScaleLabel(Scale scale, const QString& text) override;
    int knobPosition(Scale scale) const override;
    void setKnobPosition(Scale scale, int row) override;
    QString slideCaption(int channel) const override;
    void setSlideCaption(int channel, const QString& caption) override;
    void setSlideValue(int channel, double divisions) override;
    void setWaitingVisible(bool visible) override;
    void showState(ConnectionState state) override;

private:
    ScaleControls& scales_;
    Widgets w_;
    MessageText message_;
    std::unique_ptr<Connection> connection_;
    ConnectionState state_ = ConnectionState::Idle;
};

}  // namespace vq
