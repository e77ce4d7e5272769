/*
 * Serves one constant table in two orders: its rows stand in id order for lookup and captions, and
 * a rank in each row gives the order in which dialogs unload.
 */
#include "language/window_table.h"

#include <algorithm>
#include <array>

namespace vq {
namespace {

// Not a rank: unloadOrder() leaves out the row that carries it.
constexpr int kMainWindow = -1;

// Ranks 0 to 15 are each used once; the build checks the ids' order, not the ranks.
constexpr std::array<WindowRow, 17> kWindows{{
    {WindowId::DSO, "frmDSO", "VELNOR Digitizing Oscilloscope VQ-410  ", kMainWindow},
    {WindowId::Acq, "frmAcq", "Acquisition", 5},
    {WindowId::Channel, "frmChannel", "Channel Setup", 8},
    {WindowId::ChDiv, "frmChDiv", "Volts/Div", 0},
    {WindowId::Cmd, "frmCmd", "VQ-410 Command List", 3},
    {WindowId::Display, "frmDisplay", "Display Setup", 9},
    {WindowId::ErrLog, "frmErrLog", "Error Log", 1},
    {WindowId::FMeasure, "frmFMeasure", "Frequence Measure", 10},
    {WindowId::Graph, "frmGraph", "Graph Setup", 2},
    {WindowId::Load, "frmLoad", "Load Waveform", 6},
    {WindowId::Msg, "frmMsg", "Message", 14},
    {WindowId::RS232, "frmRS232", "RS-232 Setup", 12},
    {WindowId::Save, "frmSave", "Save Waveform", 13},
    {WindowId::Setup, "frmSetup", "Setup", 7},
    {WindowId::TimeDiv, "frmTimeDiv", "Time/Div", 15},
    {WindowId::Trig, "frmTrig", "Trigger", 4},
    {WindowId::VMeasure, "frmVMeasure", "Voltage Measure", 11},
}};

// Rows are listed in the enumeration's order, so an id is its row's index.
constexpr bool rowsFollowTheIds() {
    for (std::size_t i = 0; i < kWindows.size(); ++i)
        if (kWindows[i].id != WindowId(i)) return false;
    return true;
}
// A missing row fails too: the last would be zeroed, its id 0 instead of 16.
static_assert(rowsFollowTheIds());

}  // namespace

std::span<const WindowRow> windowTable() {
    return kWindows;
}

// The index is unchecked: `id` must be one of the enumerators.
const WindowRow& windowRow(WindowId id) {
    return kWindows[std::size_t(id)];
}

// Gives ChDiv (0), ErrLog (1), Graph (2) and so on to TimeDiv (15).
std::vector<WindowId> unloadOrder() {
    std::vector<const WindowRow*> dialogs;
    for (const WindowRow& row : kWindows)
        if (row.unloadRank != kMainWindow) dialogs.push_back(&row);
    // std::sort is not stable, so equal ranks would have no set order.
    std::sort(dialogs.begin(), dialogs.end(),
              [](const WindowRow* a, const WindowRow* b) { return a->unloadRank < b->unloadRank; });
    std::vector<WindowId> order;
    for (const WindowRow* row : dialogs) order.push_back(row->id);
    return order;
}

}  // namespace vq
