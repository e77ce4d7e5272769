#pragma once

#include "link/connection.h"

#include <QObject>

class QPushButton;

namespace vq {

class CommandChannel;
class Graph;
class TextBox;
class Ticker;
struct PanelState;
struct TraceState;

// Live waveforms: every tick requests one displayed channel's block, the
// port's dataReady draws it. Also the instrument's own Run/Stop button.
class LiveAcquisition : public QObject {
    Q_OBJECT
public:
    LiveAcquisition(CommandChannel& channel, Ticker& tmDSO, Graph& graphDSO, TextBox& txtMsg,
                    QPushButton& cmdRunStop, TraceState& traces, const PanelState& panel,
                    MessageText message, QObject* parent = nullptr);

    void tmDSO_Timer();
    void AcqDSO(int channel);
    void DataReady(const QByteArray& block);
    void cmdRunStop_Click();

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
    const PanelState& panel_;
    MessageText message_;
};

}  // namespace vq
