#include "acquisition/live_acquisition.h"

#include "acquisition/channel_positions.h"
#include "acquisition/trace.h"
#include "acquisition/trace_state.h"
#include "link/channel_turn.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/text_box.h"

#include <QPushButton>

namespace vq {

LiveAcquisition::LiveAcquisition(CommandChannel& channel, Graph& graphDSO, TextBox& txtMsg,
                                 QPushButton& cmdRunStop, TraceState& traces,
                                 const ChannelPositions& positions, MessageText message, QObject* parent)
    : QObject(parent),
      channel_(channel),
      graph_(graphDSO),
      txtMsg_(txtMsg),
      cmdRunStop_(cmdRunStop),
      traces_(traces),
      positions_(positions),
      message_(std::move(message)) {
    connect(&channel, &CommandChannel::acquisitionTick, this, &LiveAcquisition::tmDSO_Timer);
    connect(&channel, &CommandChannel::blockArrived, this, &LiveAcquisition::DataReady);
    connect(&cmdRunStop, &QPushButton::clicked, this, [this] { cmdRunStop_Click(); });
}

void LiveAcquisition::tmDSO_Timer() {
    // A block still arriving, or a reply being read inside a wait, keeps the
    // line: a request now would pile up in the instrument or cut the block.
    if (channel_.blockInFlight() || channel_.busy()) return;

    traces_.CurrentChannel = qint16(
        nextChannel(channel_.channelDisplayed(1), channel_.channelDisplayed(2), traces_.CurrentChannel));
    AcqDSO(traces_.CurrentChannel);
}

void LiveAcquisition::AcqDSO(int channel) {
    try {
        channel_.requestBlock(channel);
    } catch (const Failure& failure) {
        channel_.reportFailure(QStringLiteral("AcqDSO : "), failure);
    }
}

void LiveAcquisition::DataReady(int channel, const QByteArray& block) {
    // A step that fails is skipped; the channel ends the transfer afterwards.
    try {
        // Stored before drawing, so redrawChannel has the block even if the drawing fails.
        if (channel == 1) traces_.Ch1Block = block;
        if (channel == 2) traces_.Ch2Block = block;
        if (channel == 1 || channel == 2) draw(channel, block, true);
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
    const QVector<double> y =
        drawTrace(graph_, channel, traces_.SampleX, block, positions_.position(channel));
    // Through the document: the same text, without the editor's own cursor and scroll work.
    if (showText) txtMsg_.setPlainText(traceMessage(channel, y));
}

// The caption says what the next press sends; the instrument runs until the first press.
void LiveAcquisition::cmdRunStop_Click() {
    sent_ = sent_ == Sent::Stop ? Sent::Run : Sent::Stop;
    channel_.SendDSOCmd(sent_ == Sent::Stop ? commands::kStop : commands::kRun);
    showRunStop();
}

void LiveAcquisition::showRunStop() {
    if (sent_ != Sent::Nothing)
        cmdRunStop_.setText(message_(sent_ == Sent::Stop ? Message::Run : Message::Stop));
}

}  // namespace vq
