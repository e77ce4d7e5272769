/*
 * Turns the live graph into one printed page: printTexts gathers the lines of text, PrintStyling
 * recolours the graph for as long as it lives, and drawGraphPage renders the graph and places
 * picture and texts. The graph is rendered as it looks at that moment, so the styling object must
 * exist before drawGraphPage is called and outlive the call.
 */
#include "files/graph_print.h"

#include "acquisition/live_snapshot.h"
#include "files/print_layout.h"
#include "platform/graph.h"
#include "platform/printer.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
// The picture is rendered at no more than this many dots per inch of paper:
// sharp on paper, and quick to render and to embed in a PDF file.
constexpr double kPictureDpi = 200.0;

// At 600 dots per inch the scale is 200 / 600, so a target 4800 dots wide is rendered 1600 wide;
// at 150 it is 1 and nothing is enlarged. The floor of 1 keeps a tiny target from giving an empty
// image.
QSize pictureSize(const QSizeF& target, int resolution) {
    const double scale = resolution > kPictureDpi ? kPictureDpi / resolution : 1.0;
    return {std::max(1, int(std::lround(target.width() * scale))),
            std::max(1, int(std::lround(target.height() * scale)))};
}

}  // namespace

PrintTexts printTexts(const MessageText& message, const LiveSnapshot& live, const QString& title,
                      const QDateTime& now) {
    const QString blank = QStringLiteral(" ");
    PrintTexts texts;
    texts.channel1 = message(Message::PrintCh1) + blank + live.voltsDiv[0] + QStringLiteral(" Volts/Div");
    texts.channel2 = message(Message::PrintCh2) + blank + live.voltsDiv[1] + QStringLiteral(" Volts/Div");
    texts.time = message(Message::PrintTime) + blank + live.timeDiv + QStringLiteral(" SEC/Div");
    texts.title = title;
    texts.dateTime = QLocale::system().toString(now, QLocale::ShortFormat);
    return texts;
}

// Each value is read before it is overwritten, since the destructor has only these copies to
// restore from. The graph is held by reference and must outlive this object.
PrintStyling::PrintStyling(Graph& graph) : graph_(graph) {
    background_ = graph.backgroundColor();
    plotArea_ = graph.plotAreaColor();
    xGrid_ = graph.axisGridColor(Graph::Axis::X);
    yGrid_ = graph.axisGridColor(Graph::Axis::Y1);
    frame_ = graph.frameVisible();
    // Plots are numbered from 1 and the array from 0: widths_[0] belongs to plot 1, widths_[4] to
    // plot 5.
    for (int i = 0; i < kRestyledPlots; ++i) {
        widths_[i] = graph.plotLineWidth(i + 1);
        graph.setPlotLineWidth(i + 1, kPrintLineWidth);
    }
    graph.setBackgroundColor(kWhite);
    graph.setPlotAreaColor(kWhite);
    graph.setFrameVisible(false);
    graph.setAxisGridColor(Graph::Axis::X, kBlack);
    graph.setAxisGridColor(Graph::Axis::Y1, kBlack);
}

PrintStyling::~PrintStyling() {
    graph_.setBackgroundColor(background_);
    graph_.setFrameVisible(frame_);
    for (int i = 0; i < kRestyledPlots; ++i) graph_.setPlotLineWidth(i + 1, widths_[i]);
    graph_.setPlotAreaColor(plotArea_);
    graph_.setAxisGridColor(Graph::Axis::X, xGrid_);
    graph_.setAxisGridColor(Graph::Axis::Y1, yGrid_);
}

void drawGraphPage(PrintPage& page, const Graph& graph, const PrintTexts& texts, const QColor& channel1,
                   const QColor& channel2) {
    const PrintLayout layout = printLayout(page.size());
    // The image may have fewer dots than layout.picture; drawImage gets the full rectangle, so the
    // place on paper does not depend on the rendering size.
    page.drawImage(layout.picture, graph.image(pictureSize(layout.picture.size(), page.resolution())));
    page.drawText(layout.channel1, texts.channel1, kPrintCaptionPoints, channel1);
    page.drawText(layout.channel2, texts.channel2, kPrintCaptionPoints, channel2);
    page.drawText(layout.time, texts.time, kPrintCaptionPoints, kBlack);
    page.drawText(layout.title, texts.title, kPrintTitlePoints, kBlack);
    page.drawText(layout.dateTime, texts.dateTime, kPrintDatePoints, kBlack);
}

}  // namespace vq
