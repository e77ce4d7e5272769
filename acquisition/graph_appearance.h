#pragma once

#include "platform/graph.h"

#include <QColor>
#include <QString>

#include <array>

namespace vq {

// How one plot is drawn: its colour, and a solid line or dots.
struct PlotLook {
    QString name;
    QColor colour;
    bool solid = true;
    bool operator==(const PlotLook&) const = default;
};

// What the graph appearance dialog shows and OK applies: every plot in the
// graph's order, the plot area's colour and the grid's.
struct GraphAppearance {
    std::array<PlotLook, Graph::kPlotCount> plots{};
    QColor plotArea;
    QColor grid;
    bool operator==(const GraphAppearance&) const = default;
};

// The graph as it is drawn now; the grid is the X axis's. A plot is solid
// while its line style is the solid code, whatever its points.
GraphAppearance appearanceOf(const Graph& graph);

// Solid: solid line without points; dots: point markers and no connecting
// line. The plot area, and the grid of the X axis and the first Y axis.
void applyAppearance(Graph& graph, const GraphAppearance& appearance);

}  // namespace vq
