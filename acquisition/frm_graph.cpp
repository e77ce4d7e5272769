#include "acquisition/frm_graph.h"

#include "acquisition/appearance_controls.h"
#include "platform/named_control.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vq {

FrmGraph::FrmGraph(QWidget* parent) : CaptionDialog(WindowId::Graph, parent) {
    buildControls();
    layOut();
    // Exactly one box of a row is ticked from the start; every opening fills the rows from the graph.
    for (int i = 0; i < kRows; ++i) setRowSolid(i, true);
}

void FrmGraph::buildControls() {
    fraPlots = captioned(named<QGroupBox>("fraPlots", QStringLiteral("Plots")));
    for (int i = 0; i < kRows; ++i) {
        lblPlot[i] = named<QLabel>("lblPlot");
        linePlot[i] = named<LinePreview>("linePlot");
        cmdLine[i] = named<ColourButton>("cmdLine");
    }
    // Any change of either box swaps the row's style: clearing the ticked box
    // ticks the other, so exactly one stays ticked. The state change counts,
    // not the click, so the space bar and assistive tools do the same.
    for (int i = 0; i < kRows; ++i) {
        opSolid[i] = captioned(named<QCheckBox>("opSolid", QStringLiteral("Solid")));
        connect(opSolid[i], &QCheckBox::toggled, this, [this, i](bool ticked) { setRowSolid(i, ticked); });
    }
    for (int i = 0; i < kRows; ++i) {
        opDot[i] = captioned(named<QCheckBox>("opDot", QStringLiteral("Dot")));
        connect(opDot[i], &QCheckBox::toggled, this, [this, i](bool ticked) { setRowSolid(i, !ticked); });
    }
    lblPlotArea = captioned(named<QLabel>("lblPlotArea", QStringLiteral("Plot Area Color :")));
    cmdPlotArea = named<ColourButton>("cmdPlotArea");
    lblPlotGrid = captioned(named<QLabel>("lblPlotGrid", QStringLiteral("Plot Grid Color :")));
    cmdPlotGrid = named<ColourButton>("cmdPlotGrid");
    lblPlotArea->setBuddy(cmdPlotArea);
    lblPlotGrid->setBuddy(cmdPlotGrid);
    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", nullptr);
}

void FrmGraph::layOut() {
    auto* rows = new QGridLayout(fraPlots);
    rows->setHorizontalSpacing(12);
    for (int i = 0; i < kRows; ++i) {
        rows->addWidget(lblPlot[i], i, 0);
        rows->addWidget(linePlot[i], i, 1);
        rows->addWidget(cmdLine[i], i, 2);
        rows->addWidget(opSolid[i], i, 3);
        rows->addWidget(opDot[i], i, 4);
    }
    rows->setColumnMinimumWidth(0, 48);

    auto* colours = new QGridLayout;
    colours->setHorizontalSpacing(12);
    colours->addWidget(lblPlotArea, 0, 0);
    colours->addWidget(cmdPlotArea, 0, 1);
    colours->addWidget(lblPlotGrid, 1, 0);
    colours->addWidget(cmdPlotGrid, 1, 1);
    colours->setColumnStretch(2, 1);

    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(16, 16, 16, 12);
    window->addWidget(fraPlots);
    window->addSpacing(6);
    window->addLayout(colours);
    window->addSpacing(8);
    window->addLayout(buttons);
    // The window takes the size its controls ask for, whatever the captions.
    window->setSizeConstraint(QLayout::SetFixedSize);
}

// Goes through the same setters as the user's own choices, so the previews match the buttons and
// boxes as soon as the dialog opens.
void FrmGraph::showAppearance(const GraphAppearance& appearance) {
    for (int i = 0; i < kRows; ++i) {
        const PlotLook& look = appearance.plots[i];
        lblPlot[i]->setText(look.name);
        setLineColour(i, look.colour);
        setRowSolid(i, look.solid);
    }
    setPlotAreaColour(appearance.plotArea);
    setGridColour(appearance.grid);
}

// The colour comes from the preview and the style from the Solid box, which setLineColour and
// setRowSolid keep in line with the rest of the row. The name is read back too because PlotLook's
// comparison includes it.
GraphAppearance FrmGraph::shownAppearance() const {
    GraphAppearance appearance;
    for (int i = 0; i < kRows; ++i)
        appearance.plots[i] = {lblPlot[i]->text(), linePlot[i]->colour(), opSolid[i]->isChecked()};
    appearance.plotArea = cmdPlotArea->colour();
    appearance.grid = cmdPlotGrid->colour();
    return appearance;
}

void FrmGraph::setLineColour(int row, const QColor& colour) {
    cmdLine[row]->setColour(colour);
    linePlot[row]->setColour(colour);
}

void FrmGraph::setRowSolid(int row, bool solid) {
    // The pair is set together; neither change may come back here.
    const QSignalBlocker quietSolid(opSolid[row]);
    const QSignalBlocker quietDot(opDot[row]);
    opSolid[row]->setChecked(solid);
    opDot[row]->setChecked(!solid);
    linePlot[row]->setSolid(solid);
}

void FrmGraph::setPlotAreaColour(const QColor& colour) {
    cmdPlotArea->setColour(colour);
    // The previews stand on the new colour at once, so a line that is hard to see against it shows
    // before OK is pressed.
    for (LinePreview* preview : linePlot) preview->setBackground(colour);
}

void FrmGraph::setGridColour(const QColor& colour) {
    // The previews draw no grid, so the button is the only control to change.
    cmdPlotGrid->setColour(colour);
}

}  // namespace vq
