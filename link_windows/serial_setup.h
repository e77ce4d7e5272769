#pragma once

#include "link/line_settings.h"
#include "link_windows/frm_rs232.h"
#include "platform/serial_devices.h"
#include "platform/serial_framing.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace vq {

class CommandChannel;
class DialogHost;

// The speeds a serial line can be set to, from the slowest to the fastest
// standard rate of the system's terminals.
inline constexpr int kSlowestBaud = 50;
inline constexpr int kFastestBaud = 4000000;

// The port's codes for the texts: 7 data bits for "7", else 8; one stop bit
// for "1", else two; no parity for "None", odd for "Odd", else even.
SerialFraming framingOf(const SerialSettings& texts);

// What the user is told when the line cannot be used: why (the device and
// the system's reason, with its remedy when there is one), then what follows.
QString lineProblemText(const QString& why, const QString& consequence);

// Why the texts cannot be used before anything is opened (a baud rate that
// is no whole number in range, no port at all); empty when they can.
QString textProblem(const SerialSettings& texts);

// The port box's list: "1" and "2", then every port of `devices` that they
// do not name already, each under its stable name when it has one.
QList<PortChoice> portChoices(const QList<SerialDevice>& devices);

// The serial settings dialog's behaviour. The stored texts come from and go
// to the caller's settings; live acquisition keeps running throughout.
class SerialSetup : public QObject {
public:
    using StoredTexts = std::function<SerialSettings()>;
    using StoreTexts = std::function<void(const SerialSettings&)>;
    using DeviceList = std::function<QList<SerialDevice>()>;

    // Lives as long as `window`, whose buttons it answers.
    SerialSetup(FrmRS232& window, CommandChannel& channel, DialogHost& host, StoredTexts stored,
                StoreTexts store, DeviceList devices = serialDevices);

    // Fills the boxes with the stored texts and shows the dialog modally.
    void mnbRS232_Click();
    // Applies the texts to the line and stores them unchanged. Texts or a
    // port that cannot be used change nothing, and a message box says why;
    // framing the device does not keep is told too, the rest applied.
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void tell(QWidget* parent, const QString& text);

    FrmRS232& window_;
    CommandChannel& channel_;
    DialogHost& host_;
    StoredTexts stored_;
    StoreTexts store_;
    DeviceList devices_;
};

}  // namespace vq
