#pragma once

#include "settings/command_headers.h"
#include "settings/reply_index.h"
#include "settings/verified_send.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmChannel;
class OpeningReplies;
class ScaleDisplay;
class SettingsTable;

// The channel settings of one channel: `cmdCh1_Click` and `cmdCh2_Click`
// show `frmChannel` and read the instrument's values into it, send what OK
// wrote into the settings table with read-back, then resume live display
// and read the channel's volts/div back. Acquisition keeps running meanwhile.
class ChannelSettings : public QObject {
    Q_OBJECT
public:
    // The caption of the menu entry Setup > Channel n, as localised now.
    using MenuCaption = std::function<QString(int channel)>;

    ChannelSettings(CommandChannel& channel, DialogHost& host, SettingsTable& table, ScaleDisplay& scales,
                    FrmChannel& frmChannel, MenuCaption menuCaption, QObject* parent = nullptr);

    // cmdCh1_Click (channel 1) and cmdCh2_Click (channel 2).
    void cmdCh_Click(int channel);
    // The dialog's buttons: OK writes its values into the table, Cancel touches nothing.
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    using Headers = CommandHeaders<5>;
    void fill(OpeningReplies& replies, const Headers& headers, const QString& handler);
    void showReply(const Headers& headers, std::size_t i, const QString& query, const QString& reply,
                   int options, const QString& handler, const std::function<void(int)>& show);
    void send(const Headers& headers, const VerifyPlan& plan);
    void readBackScale(int channel);

    CommandChannel& channel_;
    DialogHost& host_;
    SettingsTable& table_;
    ScaleDisplay& scales_;
    FrmChannel& frm_;
    MenuCaption menuCaption_;
};

}  // namespace vq
