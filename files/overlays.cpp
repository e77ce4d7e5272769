/*
 * Draws saved curves over the live graph in its free overlay slots. drawOverlays finds the slots
 * in use, has planOverlays assign slots, then shifts the samples and shows them. A slot's
 * visibility is the only record of its use, so cmdRemove_Click frees the slots just by hiding
 * them.
 */
#include "files/overlays.h"

#include "acquisition/channel_positions.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/rounding.h"

#include <cmath>

namespace vq {

// Slot 0 means none. If only the second slot is occupied and both curves are wanted, curve 1 gets
// the first slot and curve 2 the third; curve 2 alone gets the first.
OverlayPlan planOverlays(const std::array<bool, kOverlaySlots>& occupied, bool curve1, bool curve2) {
    const auto freeFrom = [&](int slot) {
        for (; slot <= kLastOverlaySlot; ++slot)
            if (!occupied[std::size_t(slot - kFirstOverlaySlot)]) return slot;
        return 0;
    };
    OverlayPlan plan;
    if (!curve1 && !curve2) return plan;
    const int first = freeFrom(kFirstOverlaySlot);
    if (first == 0) {
        plan.noFreeSlot = true;
        return plan;
    }
    if (curve1) plan.curve1 = first;
    if (curve2) {
        plan.curve2 = curve1 ? freeFrom(first + 1) : first;
        plan.curve2Skipped = plan.curve2 == 0;
    }
    return plan;
}

std::array<bool, kOverlaySlots> occupiedSlots(const Graph& graph) {
    std::array<bool, kOverlaySlots> occupied{};
    for (int k = 0; k < kOverlaySlots; ++k)
        occupied[std::size_t(k)] = graph.plotVisible(kFirstOverlaySlot + k);
    return occupied;
}

QVector<double> overlayCurve(const QVector<double>& samples, double positionDivisions) {
    const double shift = positionCounts(positionDivisions);
    QVector<double> y(samples);
    // The shift is applied to a copy, and NaN samples are passed over, so gaps in the trace
    // remain.
    for (double& v : y)
        if (!std::isnan(v)) v += shift;
    return y;
}

QVector<double> overlayX(double axisMinimum) {
    QVector<double> x(kSavedSamples);
    // The points are one apart, starting at the axis minimum: from -250.3 they run -250, -249 and
    // so on.
    for (int i = 0; i < kSavedSamples; ++i) x[i] = double(roundHalfEven(axisMinimum + i));
    return x;
}

bool drawOverlays(Graph& graph, const WaveformDescription& description,
                  const std::array<QVector<double>, 2>& samples, bool curve1, bool curve2) {
    // A curve that was asked for but not saved is dropped before planning, so it takes no slot.
    const bool want1 = curve1 && description.saved(1);
    const bool want2 = curve2 && description.saved(2);
    const OverlayPlan plan = planOverlays(occupiedSlots(graph), want1, want2);
    // False means that nothing was drawn for lack of a slot. When neither curve is wanted the plan
    // is empty and the result is true.
    if (plan.noFreeSlot) return false;
    const QVector<double> x = overlayX(graph.axisMinimum(Graph::Axis::X));
    const auto draw = [&](int slot, int channel) {
        graph.setPlotData(slot, x,
                          overlayCurve(samples[std::size_t(channel - 1)], description.positionOf(channel)));
        graph.setPlotVisible(slot, true);
    };
    if (plan.curve1) draw(plan.curve1, 1);
    if (plan.curve2) draw(plan.curve2, 2);
    // This is raised only after drawing, so curve 1 stays on the graph when curve 2 finds no slot.
    if (plan.curve2Skipped)
        throw Failure(
            kProgramSource,
            QStringLiteral("curve 2 not drawn: all four overlay slots are in use (Remove clears them)"));
    return true;
}

void cmdRemove_Click(Graph& graph) {
    for (int slot = kFirstOverlaySlot; slot <= kLastOverlaySlot; ++slot) graph.setPlotVisible(slot, false);
}

}  // namespace vq
