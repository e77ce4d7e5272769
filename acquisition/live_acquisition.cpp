#include "acquisition/live_acquisition.h"

#include "acquisition/trace.h"
#include "acquisition/trace_state.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link/panel_state.h"
#include "link/protocol.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/text_box.h"
#include "platform/ticker.h"

#include <QPushButton>

namespace vq {
namespace {

constexpr int kRunStopMessage = 5;
constexpr int kRunMessage = 6;

}  // namespace

LiveAcquisition::LiveAcquisition(CommandChannel& channel, Ticker& tmDSO, Graph& graphDSO,
                                 TextBox& txtMsg, QPushButton& cmdRunStop, TraceState& traces,
                                 const PanelState& panel, MessageText message, QObject* parent)
    : QObject(parent), channel_(channel), graph_(graphDSO), txtMsg_(txtMsg), cmdRunStop_(cmdRunStop),
      traces_(traces), panel_(panel), message_(std::move(message)) {
    connect(&tmDSO, &Ticker::tick, this, &LiveAcquisition::tmDSO_Timer);
    connect(&channel.port(), &SerialPort::dataReady, this, &LiveAcquisition::DataReady);
    connect(&cmdRunStop, &QPushButton::clicked, this, [this] { cmdRunStop_Click(); });
}

void LiveAcquisition::tmDSO_Timer() {
    // A block still arriving, or a reply being read inside a wait, keeps the
    // line: a request now would pile up in the instrument or cut the block.
    SerialPort& port = channel_.port();
    if (port.blockPending() || port.busy()) return;

    const bool on1 = traces_.ChannelOn[0];
    const bool on2 = traces_.ChannelOn[1];
    if (on1 && on2)
        traces_.CurrentChannel = traces_.CurrentChannel == 1 ? 2 : 1;
    else if (on1)
        traces_.CurrentChannel = 1;
    else if (on2)
        traces_.CurrentChannel = 2;
    AcqDSO(traces_.CurrentChannel);
}

void LiveAcquisition::AcqDSO(int channel) {
    try {
        SerialPort& port = channel_.port();
        port.setTextReply(false);
        port.prepare();
        port.write(waveformRequest(channel).toLatin1() + kLineEnd);
        port.setTag(QString::number(channel));
        port.startBlockRead(kBlockSize);
        channel_.setAcqPending(true);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("AcqDSO : ") + failure.description(), failure.source());
    }
}

void LiveAcquisition::DataReady(const QByteArray& block) {
    // Each step that fails is skipped; the transfer is always ended.
    try {
        const int channel = channel_.port().tag().toInt();
        if (channel == 1) traces_.Ch1Block = block;
        if (channel == 2) traces_.Ch2Block = block;
        if (channel == 1 || channel == 2) draw(channel, block, true);
    } catch (const Failure&) {
    }
    try {
        channel_.port().endTransfer();
    } catch (const Failure&) {
    }
}

void LiveAcquisition::redrawChannel(int channel) {
    const QByteArray& block = traces_.block(channel);
    if (block.isEmpty())
        throw Failure(kProgramSource,
                      QStringLiteral("No waveform block has arrived for channel %1 yet").arg(channel));
    draw(channel, block, false);
}

void LiveAcquisition::draw(int channel, const QByteArray& block, bool showText) {
    const QVector<double> y = decodeTrace(block, positionCounts(panel_.position(channel)));
    try {
        graph_.setPlotData(channel, traces_.SampleX.first(y.size()), y);
    } catch (const Failure&) {
    }
    // Through the document: the same text, without the editor's own cursor and scroll work.
    if (showText) txtMsg_.setPlainText(traceMessage(channel, y));
}

void LiveAcquisition::cmdRunStop_Click() {
    if (cmdRunStop_.text() != message_(kRunStopMessage)) {
        channel_.SendDSOCmd(kStopCommand);
        cmdRunStop_.setText(message_(kRunStopMessage));
    } else {
        channel_.SendDSOCmd(kRunCommand);
        cmdRunStop_.setText(message_(kRunMessage));
    }
}

}  // namespace vq
