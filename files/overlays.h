#pragma once

#include "files/saved_waveform.h"

#include <QVector>

#include <array>

namespace vq {

class Graph;

// The overlay slots: plots 3 to 6 of the graph ("Load1" to "Load4"). A slot
// is free while its plot is hidden.
inline constexpr int kFirstOverlaySlot = 3;
inline constexpr int kLastOverlaySlot = 6;
inline constexpr int kOverlaySlots = 4;

// Where a load puts its curves: a slot number, or 0 when the curve is not drawn.
struct OverlayPlan {
    int curve1 = 0;
    int curve2 = 0;
    bool noFreeSlot = false;     // nothing is drawn, and nothing is said
    bool curve2Skipped = false;  // curve 1 took the last free slot
};

// Curve 1 takes the lowest free slot, curve 2 the next free one after it;
// an occupied slot is never reused. `occupied` is slots 3 to 6 in order.
OverlayPlan planOverlays(const std::array<bool, kOverlaySlots>& occupied, bool curve1, bool curve2);

// The slots' visibility as the graph shows it now.
std::array<bool, kOverlaySlots> occupiedSlots(const Graph& graph);

// A saved channel's curve in graph units: each sample shifted by the
// channel's saved position with the same rounding as the live trace, so the
// overlay lies where the trace was. Empty points stay NaN.
QVector<double> overlayCurve(const QVector<double>& samples, double positionDivisions);

// The X values of an overlay: the X axis minimum plus 0 to 499, rounded.
QVector<double> overlayX(double axisMinimum);

// Draws the chosen saved curves into free slots and shows them. Returns
// false, drawing nothing, when a curve is wanted and no slot is free; raises
// vq::Failure when curve 2 found no free slot (curve 1 is drawn then).
bool drawOverlays(Graph& graph, const WaveformDescription& description,
                  const std::array<QVector<double>, 2>& samples, bool curve1, bool curve2);

// "Remove": hides every overlay slot; their data stays until overwritten.
void cmdRemove_Click(Graph& graph);

}  // namespace vq
