#include "files/print_layout.h"

namespace vq {

PrintLayout printLayout(const QSizeF& page) {
    const double w = page.width();
    const double h = page.height();
    PrintLayout layout;
    layout.picture = QRectF(0.1 * w, 0.1 * h, 0.8 * w, 0.75 * h);
    // The captions start below the picture, which ends at 0.85 H: higher,
    // the graph's axis and its caption would run through the first of them.
    layout.channel1 = QPointF(0.08 * w, 0.87 * h);
    layout.channel2 = QPointF(0.08 * w, 0.91 * h);
    layout.time = QPointF(0.08 * w, 0.95 * h);
    layout.title = QPointF(0.18 * w, 0.03 * h);
    layout.dateTime = QPointF(0.8 * w, 0.95 * h);
    return layout;
}

}  // namespace vq
