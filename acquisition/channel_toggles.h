#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;

namespace vq {

class CommandChannel;
class Graph;

// The "Channel Display" boxes, which switch a trace on the instrument, in the
// command channel (whose time-outs follow the displayed channels) and on the
// graph, and the instrument's math selection.
class ChannelToggles : public QObject {
    Q_OBJECT
public:
    ChannelToggles(CommandChannel& channel, Graph& graphDSO, QCheckBox& cbCh1, QCheckBox& cbCh2,
                   QComboBox& cbMath, QObject* parent = nullptr);

    void cbCh_Click(int channel, bool ticked);
    void cbMath_Click(int index);

private:
    CommandChannel& channel_;
    Graph& graph_;
};

}  // namespace vq
