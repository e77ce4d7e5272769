#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vq {

// Where the printout puts each element, in the page's own units from its
// top left corner: fractions of its width W and height H, whatever paper
// and orientation the printer has.
struct PrintLayout {
    QRectF picture;    // the graph
    QPointF channel1;  // top left corners of the text lines
    QPointF channel2;
    QPointF time;
    QPointF title;
    QPointF dateTime;
};

inline constexpr int kPrintCaptionPoints = 14;
inline constexpr int kPrintTitlePoints = 28;
inline constexpr int kPrintDatePoints = 10;

PrintLayout printLayout(const QSizeF& page);

}  // namespace vq
