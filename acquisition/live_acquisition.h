#pragma once

#include "language/messages.h"

#include <QObject>

class QPushButton;

namespace vq {

class CommandChannel;
class Graph;
class TextBox;
struct ChannelPositions;
struct TraceState;

// Live waveforms: every tick of the acquisition timer requests one displayed
// channel's block, and the block is drawn when it arrives. Also the
// instrument's own Run/Stop button.
class LiveAcquisition : public QObject {
    Q_OBJECT
public:
    LiveAcquisition(CommandChannel& channel, Graph& graphDSO, TextBox& txtMsg, QPushButton& cmdRunStop,
                    TraceState& traces, const ChannelPositions& positions, MessageText message,
                    QObject* parent = nullptr);

    void tmDSO_Timer();
    void AcqDSO(int channel);
    void DataReady(int channel, const QByteArray& block);
    void cmdRunStop_Click();
    // Draws the Run/Stop caption from what was last sent, in the current
    // language; before the first press the caption file's caption stands.
    void showRunStop();

    // Draws a channel's last block again with its current shift; raises
    // vq::Failure when no block has arrived for it yet.
    void redrawChannel(int channel);

private:
    void draw(int channel, const QByteArray& block, bool showText);

    CommandChannel& channel_;
    Graph& graph_;
    TextBox& txtMsg_;
    QPushButton& cmdRunStop_;
    TraceState& traces_;
    const ChannelPositions& positions_;
    MessageText message_;
    // What the last press sent: nothing yet, ":RUN" or ":STOP".
    enum class Sent { Nothing, Run, Stop } sent_ = Sent::Nothing;
};

}  // namespace vq
