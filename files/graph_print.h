#pragma once

#include "language/messages.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <array>

namespace vq {

class Graph;
class PrintPage;
struct LiveSnapshot;

// The text lines of the printout beside the graph's picture.
struct PrintTexts {
    QString channel1;  // "CH1 : 1.000 V Volts/Div"
    QString channel2;
    QString time;  // "Time : 500.0 us SEC/Div"
    QString title;
    QString dateTime;
};

// The texts from the message table, the window's scale labels, its title as
// shown and the local date and time.
PrintTexts printTexts(const MessageText& message, const LiveSnapshot& live, const QString& title,
                      const QDateTime& now);

// While it lives, the graph wears its print styling: white backgrounds,
// black grid, no frame, traces and the first three overlays 1.2 wide. It
// puts back the colours, widths and frame it found, however the print ends.
class PrintStyling {
public:
    static constexpr double kPrintLineWidth = 1.2;
    static constexpr int kRestyledPlots = 5;  // Chan1, Chan2, Load1 to Load3; Load4 keeps its width

    explicit PrintStyling(Graph& graph);
    ~PrintStyling();
    PrintStyling(const PrintStyling&) = delete;
    PrintStyling& operator=(const PrintStyling&) = delete;

private:
    Graph& graph_;
    QColor background_;
    QColor plotArea_;
    QColor xGrid_;
    QColor yGrid_;
    bool frame_ = true;
    std::array<double, kRestyledPlots> widths_{};
};

// Draws the graph's picture and the texts where the page layout puts them,
// the channel captions in the given trace colours. Raises vq::Failure.
void drawGraphPage(PrintPage& page, const Graph& graph, const PrintTexts& texts, const QColor& channel1,
                   const QColor& channel2);

}  // namespace vq
