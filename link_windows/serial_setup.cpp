/*
 * Drives the serial settings dialog from filling its boxes to applying what was chosen. Opening
 * waits until the channel is idle, fills the port list and the stored texts, then runs the dialog
 * modally. OK checks the texts, changes the line, and only then stores them and closes. A problem
 * met on the way is kept as a notice and told after the handler has ended.
 */
#include "link_windows/serial_setup.h"

#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/device_names.h"
#include "platform/dialogs.h"
#include "platform/failure.h"

#include <QPushButton>

#include <optional>

namespace vq {
namespace {

const QString kOpenHandler = QStringLiteral("mnbRS232_Click");
const QString kOkHandler = QStringLiteral("cmdOK_Click");

}  // namespace

QString lineProblemText(const QString& why, const QString& consequence) {
    // A reason that asks a question ends with it.
    const bool ended = why.endsWith(QLatin1Char('?')) || why.endsWith(QLatin1Char('.'));
    // "Port busy" becomes "Port busy.", a blank line, then the consequence; a reason that already
    // ends in "?" or "." gets no second mark.
    return why + (ended ? QStringLiteral("\n\n") : QStringLiteral(".\n\n")) + consequence;
}

QList<PortChoice> portChoices(const QList<SerialDevice>& devices) {
    QList<PortChoice> choices{{QStringLiteral("1"), QStringLiteral("1")},
                              {QStringLiteral("2"), QStringLiteral("2")}};
    // Compared by device, not by stable name, so a port that "1" or "2" already stands for is not
    // listed twice.
    const QStringList named{deviceForPort(QStringLiteral("1")), deviceForPort(QStringLiteral("2"))};
    for (const SerialDevice& d : devices) {
        if (named.contains(d.device)) continue;
        const QString text = d.stableName.isEmpty() ? d.device : d.stableName;
        const QString kind = !d.description.isEmpty() ? d.description
                             : d.usb                  ? QStringLiteral("USB adapter")
                                                      : QStringLiteral("Built-in port");
        // A USB device without a description is listed as "USB adapter: " and its text; the second
        // field, the text alone, is what goes into the box and is stored.
        choices.append({kind + QStringLiteral(": ") + text, text});
    }
    return choices;
}

SerialSetup::SerialSetup(FrmRS232& window, CommandChannel& channel, DialogHost& host, StoredTexts stored,
                         StoreTexts store, DeviceList devices)
    : QObject(&window),
      window_(window),
      channel_(channel),
      host_(host),
      stored_(std::move(stored)),
      store_(std::move(store)),
      devices_(std::move(devices)) {
    connect(window_.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(window_.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void SerialSetup::mnbRS232_Click() {
    if (window_.isVisible()) return;
    // Opened from inside a reply wait, the dialog would hold that exchange up until it closed.
    if (channel_.busy()) {
        // The press is repeated from the start once the channel is idle, so visibility and busy
        // are tested again. The QPointer is null if this object was destroyed in the meantime.
        channel_.whenIdle([self = QPointer<SerialSetup>(this)] {
            if (self) self->mnbRS232_Click();
        });
        return;
    }
    const bool filled = runHandler(channel_, host_, kOpenHandler, [this] {
        // The list comes first, because showTexts looks the stored port up among the entries to
        // make it current.
        window_.offerPorts(portChoices(devices_()));
        window_.showTexts(stored_());
    });
    // Run outside the handler, so the handler of cmdOK_Click is not nested in this one.
    if (filled) window_.exec();
}

void SerialSetup::cmdOK_Click() {
    QString notice;
    QWidget* noticeParent = &window_;
    runHandler(channel_, host_, kOkHandler, [&] {
        const SerialSettings chosen = window_.texts();
        // The dialog stays open, so the text can be put right.
        notice = textProblem(chosen);
        if (!notice.isEmpty()) return;
        std::optional<Failure> refused;
        try {
            // Failure arrives in two ways: a throw means the line was not changed, while a
            // returned Failure means the change was made except for what the device refused.
            refused = channel_.changeLine(chosen.baudRate, chosen.port, framingOf(chosen));
        } catch (const Failure& f) {
            notice = lineProblemText(f.description(), QStringLiteral("Nothing was changed."));
            throw;
        }
        // Stored only after changeLine has returned, so a throw leaves the settings as they were
        // and the dialog open.
        store_(chosen);
        window_.accept();
        host_.repaintHost();
        if (refused) {
            // The dialog has just been accepted and is hidden, so the message belongs to the host
            // window.
            noticeParent = host_.hostWindow();
            notice = lineProblemText(
                refused->description(),
                QStringLiteral("The other settings were applied; the texts chosen are kept in the setup."));
            // The line works at the device's own framing: acquisition goes on as it was.
            LogNotice(kOkHandler + QStringLiteral(" : ") + refused->description(), refused->source());
        }
    });
    // Told once the handler has ended, so the window is whole while the message is read.
    if (!notice.isEmpty()) tell(noticeParent, notice);
}

void SerialSetup::cmdCancel_Click() {
    window_.reject();
    host_.repaintHost();
}

void SerialSetup::tell(QWidget* parent, const QString& text) {
    dialogs::showMessage(parent, window_.windowTitle(), text);
}

}  // namespace vq
