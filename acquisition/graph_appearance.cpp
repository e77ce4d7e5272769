/*
 * Copies a graph's look into a plain value and writes such a value back, so that changes can be
 * collected apart from the graph and applied together. Array slots count from 0 and the graph's
 * plots from 1, hence plot = i + 1 in both directions.
 */
#include "acquisition/graph_appearance.h"

namespace vq {

GraphAppearance appearanceOf(const Graph& graph) {
    GraphAppearance appearance;
    for (int i = 0; i < Graph::kPlotCount; ++i) {
        const int plot = i + 1;
        appearance.plots[i] = {graph.plotName(plot), graph.plotColor(plot),
                               graph.plotLineStyle(plot) == Graph::kLineSolid};
    }
    appearance.plotArea = graph.plotAreaColor();
    // One axis is enough to read, as applyAppearance gives X and Y1 the same colour.
    appearance.grid = graph.axisGridColor(Graph::Axis::X);
    return appearance;
}

void applyAppearance(Graph& graph, const GraphAppearance& appearance) {
    for (int i = 0; i < Graph::kPlotCount; ++i) {
        const int plot = i + 1;
        const PlotLook& look = appearance.plots[i];
        graph.setPlotColor(plot, look.colour);
        // Line and point styles are set as a pair, so a plot that returns to solid also loses its
        // dots. The name in look is not written back.
        graph.setPlotLineStyle(plot, look.solid ? Graph::kLineSolid : Graph::kLineNone);
        graph.setPlotPointStyle(plot, look.solid ? Graph::kPointNone : Graph::kPointDot);
    }
    graph.setPlotAreaColor(appearance.plotArea);
    graph.setAxisGridColor(Graph::Axis::X, appearance.grid);
    graph.setAxisGridColor(Graph::Axis::Y1, appearance.grid);
}

}  // namespace vq
