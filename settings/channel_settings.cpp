#include "settings/channel_settings.h"

#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "link/scale_display.h"
#include "link/scale_tables.h"
#include "platform/failure.h"
#include "settings/dialog_flow.h"
#include "settings/frm_channel.h"
#include "settings/opening_replies.h"
#include "settings/settings_table.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace vq {
namespace {

constexpr int kCheckOptions = 2;  // clear, ticked
constexpr int kGroupOptions = 3;  // AC, DC, GND and x1, x10, x100
constexpr std::size_t kCoupling = 3;
constexpr std::size_t kProbe = 4;

}  // namespace

ChannelSettings::ChannelSettings(CommandChannel& channel, DialogHost& host, SettingsTable& table,
                                 ScaleDisplay& scales, FrmChannel& frmChannel, MenuCaption menuCaption,
                                 QObject* parent)
    : QObject(parent),
      channel_(channel),
      host_(host),
      table_(table),
      scales_(scales),
      frm_(frmChannel),
      menuCaption_(std::move(menuCaption)) {
    connect(frm_.cmdOK, &QPushButton::clicked, this, &ChannelSettings::cmdOK_Click);
    connect(frm_.cmdCancel, &QPushButton::clicked, this, &ChannelSettings::cmdCancel_Click);
}

void ChannelSettings::cmdCh_Click(int channel) {
    const QString handler = QStringLiteral("cmdCh%1_Click").arg(channel);
    const Headers& headers = channel == 2 ? Ch2Cmd : Ch1Cmd;
    SettingsDialogSteps steps;
    steps.handler = handler;
    // The dialog queries while acquisition runs.
    steps.pause = AcquisitionHold::Pause::Not;
    steps.dialog = &frm_;
    steps.ok = frm_.cmdOK;
    steps.waitingMark = frm_.lblWaiting;
    // Until the instrument answers, the controls show what they would keep
    // without an answer: what the previous opening left.
    steps.prepare = [&](OpeningReplies& replies) {
        frm_.ChanColumn = qint16(headers.column);
        frm_.setWindowTitle(menuCaption_(channel));
        for (std::size_t i = 0; i < 3; ++i) replies.await(commands::query(headers[i]), {frm_.cbCh[int(i)]});
        replies.await(commands::query(headers[kCoupling]), {frm_.fraCoupling});
        replies.await(commands::query(headers[kProbe]), {frm_.fraProbe});
    };
    steps.fill = [&](OpeningReplies& replies) { fill(replies, headers, handler); };
    steps.resultMark = [&] { return resultMarkOf(frm_.resultMark).value_or(0); };
    steps.send = [&](int mark) {
        if (mark == 1) send(headers, channel == 2 ? kChannel2Plan : kChannel1Plan);
    };
    steps.readBack = [&] { readBackScale(channel); };
    runSettingsDialog(channel_, host_, steps);
}

void ChannelSettings::fill(OpeningReplies& replies, const Headers& headers, const QString& handler) {
    const auto shown = [&](std::size_t i, int options, const std::function<void(int)>& show) {
        const QString query = commands::query(headers[i]);
        const std::optional<QString> reply = replies.ask(query);
        if (reply) showReply(headers, i, query, *reply, options, handler, show);
        return reply.has_value();
    };
    for (std::size_t i = 0; i < 3; ++i)
        if (!shown(i, kCheckOptions, [&](int v) { frm_.cbCh[int(i)]->setChecked(v == 1); })) return;
    if (!shown(kCoupling, kGroupOptions, [&](int v) { frm_.obCoupling[v]->setChecked(true); })) return;
    shown(kProbe, kGroupOptions, [&](int v) { frm_.obProbe[v]->setChecked(true); });
}

// A reply that is no number leaves the control as it was; a number that is
// no option is logged and the control shows the table's value instead.
void ChannelSettings::showReply(const Headers& headers, std::size_t i, const QString& query,
                                const QString& reply, int options, const QString& handler,
                                const std::function<void(int)>& show) {
    const ReplyIndex answered = replyIndex(reply, options);
    if (answered.kind == ReplyIndex::Kind::InRange) show(answered.index);
    if (answered.kind != ReplyIndex::Kind::OutOfRange) return;
    const QString stored = table_.cell(headers.rowOf(i), headers.column);
    // One pass over the texts: a reply holding "%1" stays as it came.
    LogError(handler +
             QStringLiteral(" : %1 answered \"%2\", which is no option 0 to %3; the table's \"%4\" is shown")
                 .arg(query, reply, QString::number(options - 1), stored));
    const ReplyIndex fallback = replyIndex(stored, options);
    if (fallback.kind == ReplyIndex::Kind::InRange) show(fallback.index);
}

// Rows 3 to 6; the display (row 2) is switched by the main window's channel check boxes.
void ChannelSettings::send(const Headers& headers, const VerifyPlan& plan) {
    host_.repaintHost();
    const MessageSink sink = messageSinkOf(host_);
    sendBurst(
        channel_, sink,
        [&] {
            for (std::size_t i = 1; i < headers.size(); ++i) {
                // Nothing reaches a broken line or a program that is ending; the waits would be for nothing.
                if (channel_.state().lineDown || channel_.state().shuttingDown) return;
                VerifiedSend(channel_, table_, headers.rowOf(i), headers.column, headers[i], plan, sink);
            }
        },
        int(headers.size()) - 1);
}

void ChannelSettings::readBackScale(int channel) {
    const Scale scale = channel == 2 ? Scale::Chan2 : Scale::Chan1;
    const QString label = channel_.SendDSOCmd(commands::scaleQuery(scale)).trimmed();
    // No answer keeps the label: it is the window's only record of the scale.
    if (label.isEmpty()) return;
    scales_.showScale(scale, label);
    const int row = findScaleRow(scale, label);
    if (row >= 0) scales_.setKnobRow(scale, row);
}

void ChannelSettings::cmdOK_Click() {
    const int column = frm_.ChanColumn;
    try {
        for (int k = 0; k < 3; ++k)
            table_.setCell(Ch1Cmd.rowOf(k), column,
                           frm_.cbCh[k]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        const int coupling = FrmChannel::selectedIndex(frm_.obCoupling);
        if (coupling >= 0) table_.setCell(Ch1Cmd.rowOf(kCoupling), column, QString::number(coupling));
        const int probe = FrmChannel::selectedIndex(frm_.obProbe);
        if (probe >= 0) table_.setCell(Ch1Cmd.rowOf(kProbe), column, QString::number(probe));
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cmdOK_Click : ") + failure.description(), failure.source());
    }
    frm_.resultMark = QStringLiteral("1");
    frm_.accept();
    host_.repaintHost();
}

void ChannelSettings::cmdCancel_Click() {
    frm_.resultMark = QStringLiteral("0");
    frm_.reject();
    host_.repaintHost();
}

}  // namespace vq
