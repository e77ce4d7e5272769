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

// What the user is told when the line cannot be used: why (the device and
// the system's reason, with its remedy when there is one), then what follows.
QString lineProblemText(const QString& why, const QString& consequence);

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
