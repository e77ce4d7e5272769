#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;

namespace vq {

class CommandChannel;
class Graph;
struct TraceState;

// The "Channel Display" boxes, which switch a trace on the instrument and on
// the graph, and the instrument's math selection.
class ChannelToggles : public QObject {
    Q_OBJECT
public:
    ChannelToggles(CommandChannel& channel, TraceState& traces, Graph& graphDSO, QCheckBox& cbCh1,
                   QCheckBox& cbCh2, QComboBox& cbMath, QObject* parent = nullptr);

    void cbCh_Click(int channel, bool ticked);
    void cbMath_Click(int index);

private:
    CommandChannel& channel_;
    TraceState& traces_;
    Graph& graph_;
};

}  // namespace vq
