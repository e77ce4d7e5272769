/*
 * Connects the buttons of the graph appearance dialog to the graph it describes. Opening copies
 * the graph's present look into the dialog, and a colour button changes only what the dialog
 * shows. The graph is written in one place, the OK handler, so Cancel has nothing to undo. Opening
 * waits until the command channel is idle.
 */
#include "acquisition/graph_setup.h"

#include "acquisition/appearance_controls.h"
#include "acquisition/frm_graph.h"
#include "acquisition/graph_appearance.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "platform/dialogs.h"
#include "platform/failure.h"

#include <QPointer>
#include <QPushButton>

#include <exception>

namespace vq {
namespace {

const QString kOpenHandler = QStringLiteral("cmdGraph_Click");
const QString kOkHandler = QStringLiteral("cmdOK_Click");

}  // namespace

GraphSetup::GraphSetup(FrmGraph& window, Graph& graph, CommandChannel& channel, DialogHost& host)
    : QObject(&window), window_(window), graph_(graph), channel_(channel), host_(host) {
    // The row is captured by value, so each line button reports its own row after the loop has
    // ended.
    for (int i = 0; i < FrmGraph::kRows; ++i)
        connect(window_.cmdLine[i], &QPushButton::clicked, this, [this, i] { cmdLine_Click(i); });
    connect(window_.cmdPlotArea, &QPushButton::clicked, this, [this] { cmdPlotArea_Click(); });
    connect(window_.cmdPlotGrid, &QPushButton::clicked, this, [this] { cmdPlotGrid_Click(); });
    connect(window_.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(window_.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void GraphSetup::cmdGraph_Click() {
    if (window_.isVisible()) return;
    // Opened from inside a reply wait, the dialog would hold that exchange up until it closed.
    if (channel_.busy()) {
        // The callback may run after the window, and this object with it, is gone; the guarded
        // pointer turns it into a no-op. Calling the handler again repeats both checks.
        channel_.whenIdle([self = QPointer<GraphSetup>(this)] {
            if (self) self->cmdGraph_Click();
        });
        return;
    }
    // Every opening shows the graph as it is drawn now, not what an earlier visit left.
    const bool filled =
        runHandler(channel_, host_, kOpenHandler, [this] { window_.showAppearance(appearanceOf(graph_)); });
    // Runs after the handler has returned, so the handler does not last as long as the dialog
    // stays open.
    if (filled) window_.exec();
}

void GraphSetup::cmdLine_Click(int row) {
    if (const std::optional<QColor> chosen = chooseColour(window_.cmdLine[row]->colour()))
        window_.setLineColour(row, *chosen);
}

void GraphSetup::cmdPlotArea_Click() {
    if (const std::optional<QColor> chosen = chooseColour(window_.cmdPlotArea->colour()))
        window_.setPlotAreaColour(*chosen);
}

void GraphSetup::cmdPlotGrid_Click() {
    if (const std::optional<QColor> chosen = chooseColour(window_.cmdPlotGrid->colour()))
        window_.setGridColour(*chosen);
}

void GraphSetup::cmdOK_Click() {
    // The graph is drawn before the dialog is accepted: if applying throws, accept is skipped and
    // the dialog keeps its choices.
    runHandler(channel_, host_, kOkHandler, [this] {
        applyAppearance(graph_, window_.shownAppearance());
        window_.accept();
        host_.repaintHost();
    });
}

void GraphSetup::cmdCancel_Click() {
    window_.reject();
    host_.repaintHost();
}

std::optional<QColor> GraphSetup::chooseColour(const QColor& current) {
    QString problem;
    // Failures are turned into a message here because the callers are button slots, and an
    // exception must not escape into Qt's event loop.
    try {
        const std::optional<QColor> chosen = dialogs::askColour(&window_, {window_.windowTitle(), current});
        if (chosen && chosen->isValid()) return chosen;
        return std::nullopt;
    } catch (const Failure& failure) {
        problem = failure.description();
    } catch (const std::exception& failure) {
        problem = QString::fromLocal8Bit(failure.what());
    }
    dialogs::showMessage(&window_, window_.windowTitle(), problem);
    return std::nullopt;
}

}  // namespace vq
