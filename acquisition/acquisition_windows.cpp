/*
 * Registers two window builders with the shelf and wires the caller's buttons to them. A click
 * asks the shelf for the behaviour object registered with the window and calls its click method,
 * so the buttons hold no pointer to a dialog.
 */
#include "acquisition/acquisition_windows.h"

#include "acquisition/frm_ch_div.h"
#include "acquisition/frm_graph.h"
#include "acquisition/frm_time_div.h"
#include "acquisition/graph_setup.h"
#include "acquisition/scale_pickers.h"
#include "handler/window_shelf.h"

#include <QPushButton>

namespace vq {

void addAcquisitionWindows(WindowShelf& shelf, const AcquisitionWindows& needs) {
    using Built = WindowShelf::Built;
    QObject* context = shelf.parent();
    // Both dialogs form one entry because a single ScalePickers works them. The struct is copied,
    // but its members are references, so the controls must outlive this builder.
    shelf.add({WindowId::ChDiv, WindowId::TimeDiv}, [&shelf, needs](Built& built) {
        auto& chDiv = built.add(std::make_unique<FrmChDiv>(shelf.parent()));
        auto& timeDiv = built.add(std::make_unique<FrmTimeDiv>(shelf.parent()));
        built.drivenBy(
            std::make_unique<ScalePickers>(shelf.channel(), shelf.host(), needs.scales, chDiv, timeDiv));
    });
    // Looked up at every click; a null result makes the click do nothing. ChDiv serves cmdTime as
    // well, since both windows share the entry.
    const auto pickers = [&shelf] { return shelf.behaviour<ScalePickers>(WindowId::ChDiv); };
    QObject::connect(&needs.cmdChannel1, &QPushButton::clicked, context, [pickers] {
        if (ScalePickers* p = pickers()) p->cmdChannel_Click(1);
    });
    QObject::connect(&needs.cmdChannel2, &QPushButton::clicked, context, [pickers] {
        if (ScalePickers* p = pickers()) p->cmdChannel_Click(2);
    });
    QObject::connect(&needs.cmdTime, &QPushButton::clicked, context, [pickers] {
        if (ScalePickers* p = pickers()) p->cmdTime_Click();
    });

    shelf.add({WindowId::Graph}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmGraph>(shelf.parent()));
        built.drivenByChild(new GraphSetup(window, needs.graphDSO, shelf.channel(), shelf.host()));
    });
    QObject::connect(&needs.cmdGraph, &QPushButton::clicked, context, [&shelf] {
        if (auto* setup = shelf.behaviour<GraphSetup>(WindowId::Graph)) setup->cmdGraph_Click();
    });
}

}  // namespace vq
