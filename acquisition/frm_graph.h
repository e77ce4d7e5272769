#pragma once

#include "acquisition/graph_appearance.h"
#include "language/caption_dialog.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vq {

class ColourButton;
class LinePreview;

// The graph appearance dialog: a row per plot with its name, a preview line,
// a colour button and the Solid and Dot boxes, then the plot area's and the
// grid's colour buttons. Every pending choice lives in the controls only.
class FrmGraph : public CaptionDialog {
public:
    static constexpr int kRows = Graph::kPlotCount;

    explicit FrmGraph(QWidget* parent = nullptr);

    QGroupBox* fraPlots = nullptr;
    std::array<QLabel*, kRows> lblPlot{};
    std::array<LinePreview*, kRows> linePlot{};
    std::array<ColourButton*, kRows> cmdLine{};
    std::array<QCheckBox*, kRows> opSolid{};
    std::array<QCheckBox*, kRows> opDot{};
    QLabel* lblPlotArea = nullptr;
    ColourButton* cmdPlotArea = nullptr;
    QLabel* lblPlotGrid = nullptr;
    ColourButton* cmdPlotGrid = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void showAppearance(const GraphAppearance& appearance);
    // What the controls show now.
    GraphAppearance shownAppearance() const;

    // The row's colour button and preview line.
    void setLineColour(int row, const QColor& colour);
    // Ticks Solid or Dot and clears the other; the preview follows.
    void setRowSolid(int row, bool solid);
    void setPlotAreaColour(const QColor& colour);
    void setGridColour(const QColor& colour);

private:
    void buildControls();
    void layOut();
};

}  // namespace vq
