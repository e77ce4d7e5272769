#pragma once

#include <QColor>
#include <QObject>

#include <optional>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmGraph;
class Graph;

// The graph appearance dialog's behaviour: it opens filled from the graph,
// colour buttons ask the colour dialog, OK draws the graph as the dialog
// shows it and Cancel leaves the graph as it was. Nothing reaches the line
// and live acquisition keeps running.
class GraphSetup : public QObject {
public:
    // Lives as long as `window`, whose buttons it answers.
    GraphSetup(FrmGraph& window, Graph& graph, CommandChannel& channel, DialogHost& host);

    // The Graph button: fills the dialog from the graph and shows it modally.
    void cmdGraph_Click();
    void cmdLine_Click(int row);
    void cmdPlotArea_Click();
    void cmdPlotGrid_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // The colour chosen, nothing when the colour dialog was cancelled or failed.
    std::optional<QColor> chooseColour(const QColor& current);

    FrmGraph& window_;
    Graph& graph_;
    CommandChannel& channel_;
    DialogHost& host_;
};

}  // namespace vq
