#pragma once

#include "link/timing.h"
#include "platform/serial_port.h"
#include "platform/ticker.h"

#include <QObject>
#include <QString>

namespace vq {

// Every command line to the instrument passes here: it writes the line,
// reads the reply of a query and keeps the flags about the link. Windows
// react to the signals to show the acquisition state.
class CommandChannel : public QObject {
    Q_OBJECT
public:
    CommandChannel(SerialPort& port, Ticker& acquisitionTimer, LinkTiming& timing,
                   QObject* parent = nullptr);

    // The trimmed reply of a query, "" for any other command. Never throws.
    QString SendDSOCmd(const QString& command);
    void StopAcq();
    void StartAcq();
    void UnlockDSO();
    // Sends typed text with the burst time-out; empty text sends nothing and gives a null string.
    QString SendCmd(const QString& text);

    void applyTimeout(int ms);
    // Acquisition timer on and the running state shown; AcqPending is left as it is.
    void resumeLiveDisplay();

    bool LinkOk() const { return linkOk_; }
    bool PanelLocked() const { return panelLocked_; }
    bool AcqPending() const { return acqPending_; }
    void setAcqPending(bool pending) { acqPending_ = pending; }

    SerialPort& port() { return port_; }
    LinkTiming& timing() { return timing_; }

signals:
    void acquisitionStarted();
    void acquisitionPaused();
    void panelReleased();

private:
    QString exchange(const QString& command);

    SerialPort& port_;
    Ticker& timer_;
    LinkTiming& timing_;
    bool linkOk_ = false;
    bool panelLocked_ = false;
    bool acqPending_ = false;
};

}  // namespace vq
