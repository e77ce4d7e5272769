#pragma once

#include <qcustomplot.h>

#include <QRect>
#include <QTimer>

namespace vq {

// QCustomPlot as a live screen: the paint buffers are images that can be
// cleared and drawn in part, the bottom one is kept opaque in the background
// colour, and a buffered layer can be redrawn with a repaint of only the
// area its content covered before and covers now. A new trace thus costs
// the pixels it touches, not the whole widget four times over. Once the
// whole picture has been still for a moment, the buffers beneath and above
// the buffered layers (graticule; axes and cursors) keep only the parts
// they are made of.
class ScreenPlot : public QCustomPlot {
public:
    explicit ScreenPlot(QWidget* parent = nullptr);

    // Redraws the buffered layer alone; `area` holds everything the layer
    // draws now. Falls back to a full replot while any buffer is stale.
    void replotLayer(QCPLayer* layer, const QRect& area);

    // Tells a buffered layer's buffer where the layer drew in the last full
    // replot, so the next clear and composition stay there.
    void setLayerArea(QCPLayer* layer, const QRect& area);

    // The plot drawn at another size, `scale` times larger; the screen keeps its layout.
    QPixmap picture(const QSize& size, double scale);

    // Sets the background and whether the widget covers what lies beneath it.
    void setBackgroundColor(const QColor& color);

    // Packs the buffers now; done by itself once the picture has been still.
    void packBuffers();
    bool buffersPacked() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ownsBuffers() const;

    QTimer packTimer_;
};

}  // namespace vq
