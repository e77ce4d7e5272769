/*
 * Draws an instrument screen on a QCustomPlot-based widget: two channel traces, the Load plots
 * laid over them, a graticule and cursors the user can drag. Callers count plots and cursors from
 * 1, while the arrays inside count from 0. Most setters check the index, store the value in Impl,
 * pass it on to the plot objects and queue a full redraw, so several changes in a row cost one.
 * New trace data takes a shorter path and redraws just its own layer within the area that data can
 * touch. Mouse presses, moves and releases become cursorMoved and clicked signals.
 */
#include "platform/graph.h"

#include "platform/accessible_controls.h"
#include "platform/failure.h"
#include "platform/screen_plot.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace vq {
namespace {

// In plot units the screen is 500 wide and 400 high, which at 50 units a division gives 10 by 8
// divisions.
constexpr double kUnitsPerDivision = 50.0;
constexpr double kXMin = -250.0;
constexpr double kXMax = 250.0;
constexpr double kYMin = -200.0;
constexpr double kYMax = 200.0;
constexpr int kGrabPixels = 6;  // how near a cursor line a press must land to drag it
// The X caption starts at this size and may shrink to the minimum below; the Y captions keep it.
constexpr int kCaptionPointSize = 10;
constexpr int kMinCaptionPointSize = 6;

// The order is the plot numbering: plot n is entry n - 1. The constructor relies on the two
// channels coming first, giving each a layer of its own and the rest a common one.
const std::array<QString, Graph::kPlotCount> kPlotNames = {QStringLiteral("Chan1"), QStringLiteral("Chan2"),
                                                           QStringLiteral("Load1"), QStringLiteral("Load2"),
                                                           QStringLiteral("Load3"), QStringLiteral("Load4")};

const std::array<QColor, Graph::kPlotCount> kPlotColors = {QColor(255, 235, 0),  QColor(0, 230, 255),
                                                           QColor(60, 230, 60),  QColor(255, 70, 255),
                                                           QColor(255, 150, 30), QColor(225, 225, 225)};

const std::array<QColor, Graph::kCursorCount> kCursorColors = {QColor(255, 110, 110), QColor(170, 150, 255)};

const QColor kScreenBackground(28, 30, 34);
const QColor kScreenArea(4, 10, 8);
const QColor kScreenGrid(95, 105, 100);
const QColor kScreenFrame(150, 160, 155);

// Ticks every division with four minor ticks, whatever the axis length.
class GraticuleTicker : public QCPAxisTickerFixed {
public:
    // With ssNone the step stays exactly 50 units instead of being multiplied when the ticks
    // crowd, so the graticule keeps its divisions at any widget size.
    GraticuleTicker() {
        setTickStep(kUnitsPerDivision);
        setScaleStrategy(ssNone);
    }

protected:
    // Four minor ticks cut a division into five parts of 10 units each.
    int getSubTickCount(double) override { return 4; }
};

// One cursor: its two lines and its number, all owned by the plot, with its position in plot
// units. Both coordinates are kept whatever the style, so a cursor switched from vertical to
// horizontal appears at its stored y.
struct CursorItems {
    QCPItemStraightLine* vertical = nullptr;
    QCPItemStraightLine* horizontal = nullptr;
    QCPItemText* label = nullptr;
    double x = 0.0;
    double y = 0.0;
    int style = Graph::kCursorVertical;
    bool visible = false;
};

// The codes are stored as the caller gave them, because the pen and scatter style made from them
// do not tell every code apart.
struct PlotStyle {
    QColor color;
    double width = 1.0;
    int lineCode = Graph::kLineSolid;
    int pointCode = Graph::kPointNone;
};

}  // namespace

// The plot is a child widget of the Graph, and the graphs, layers and items belong to the plot, so
// the raw pointers here are not for deleting.
struct Graph::Impl {
    ScreenPlot* plot = nullptr;
    std::array<QCPGraph*, kPlotCount> graphs{};
    // Channel 1's trace, channel 2's, and the overlays above them.
    std::array<QCPLayer*, 3> plotLayers{};
    std::array<PlotStyle, kPlotCount> styles{};
    std::array<CursorItems, kCursorCount> cursors{};
    QCPItemRect* frame = nullptr;
    QColor background = kScreenBackground;
    QColor plotArea = kScreenArea;
    // The caption as set; axisCaption returns this one for X.
    QString xCaption;
    int dragCursor = 0;  // cursor being dragged, 0 when none
    // Whether the left button went down on the plot, so that a release without such a press is not
    // taken for a click.
    bool leftPressed = false;

    QCPAxis* axis(Axis a) const {
        switch (a) {
            case Axis::X:
                return plot->xAxis;
            case Axis::Y1:
                return plot->yAxis;
            case Axis::Y2:
                return plot->yAxis2;
        }
        // Reached only by a value outside the enumeration, which is treated as the X axis.
        return plot->xAxis;
    }

    void applyPlotStyle(int i);
    // Where the visible plots of a trace layer, but `skipped`, can draw, in widget pixels.
    QRect layerArea(const QCPLayer* layer, const QCPGraph* skipped = nullptr) const;
    QRect graphArea(const QCPGraph* g) const;
    QRect graphArea(const QCPGraph* g, QCPRange keys, QCPRange values) const;
    void placeCursor(int i);
    int cursorNear(const QPoint& pos) const;
    QPointF clampedCoords(const QPoint& pos) const;
    void applyTextColors();
    // The X caption carries the cursor readout: a long line shrinks its font to fit the width.
    void fitXCaption(int width);
};

namespace {

// Called before the index is lowered by one to reach into an array. It also stops the 0 that
// plotIndex returns for an unknown name.
void checkPlot(int index) {
    if (index < 1 || index > Graph::kPlotCount)
        throw Failure(kProgramSource, QStringLiteral("Invalid plot index %1").arg(index));
}

void checkCursor(int cursor) {
    if (cursor < 1 || cursor > Graph::kCursorCount)
        throw Failure(kProgramSource, QStringLiteral("Invalid cursor index %1").arg(cursor));
}

// The ticks point inward, 5 pixels for a division and 2 for a minor one, and carry no numbers.
void setupAxis(QCPAxis* axis, double lower, double upper) {
    axis->setRange(lower, upper);
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new GraticuleTicker));
    axis->setTickLabels(false);
    axis->setTickLength(5, 0);
    axis->setSubTickLength(2, 0);
    axis->setPadding(2);
    axis->grid()->setSubGridVisible(false);
}

}  // namespace

// Turns the stored style into pen, line and point settings but does not redraw; that is left to
// the caller. Solid gives a solid pen and any other code a dotted one, while kLineNone also
// switches the line off, leaving the points if there are any. Any point code but kPointNone draws
// small discs in the plot's colour.
void Graph::Impl::applyPlotStyle(int i) {
    const PlotStyle& s = styles[i];
    QPen pen(s.color, s.width);
    pen.setStyle(s.lineCode == kLineSolid ? Qt::SolidLine : Qt::DotLine);
    graphs[i]->setPen(pen);
    graphs[i]->setLineStyle(s.lineCode == kLineNone ? QCPGraph::lsNone : QCPGraph::lsLine);
    if (s.pointCode == kPointNone)
        graphs[i]->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    else
        graphs[i]->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, QPen(s.color, 1), QBrush(s.color), 3));
}

// Brings a cursor's items in line with its stored position, style and visibility, so it has to
// follow every change of these. It reads the axis ranges, which must be set by then. A style that
// is neither vertical nor horizontal shows both lines.
void Graph::Impl::placeCursor(int i) {
    CursorItems& c = cursors[i];
    const bool showVertical = c.style != kCursorHorizontal;
    const bool showHorizontal = c.style != kCursorVertical;
    // A straight line item runs without end through its two points, so 0 and 1 serve only to give
    // the direction.
    c.vertical->point1->setCoords(c.x, 0);
    c.vertical->point2->setCoords(c.x, 1);
    c.horizontal->point1->setCoords(0, c.y);
    c.horizontal->point2->setCoords(1, c.y);
    c.vertical->setVisible(c.visible && showVertical);
    c.horizontal->setVisible(c.visible && showHorizontal);
    // The number sits at the top of a vertical line, at the left end of a horizontal one.
    if (showVertical) {
        c.label->position->setCoords(c.x, plot->yAxis->range().upper);
        c.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        c.label->position->setCoords(plot->xAxis->range().lower, c.y);
        c.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
    c.label->setVisible(c.visible);
}

// The area from the graph's own data. A graph without any gives an empty rectangle, which adds
// nothing when areas are united.
QRect Graph::Impl::graphArea(const QCPGraph* g) const {
    bool keysFound = false;
    bool valuesFound = false;
    const QCPRange keys = g->getKeyRange(keysFound);
    const QCPRange values = g->getValueRange(valuesFound);
    if (!keysFound || !valuesFound) return {};
    return graphArea(g, keys, values);
}

// Takes the ranges from the caller, so that setPlotData can use those of the arrays it has just
// handed over.
QRect Graph::Impl::graphArea(const QCPGraph* g, QCPRange keys, QCPRange values) const {
    const QRect clip = plot->axisRect()->rect();
    // Far-off values are held at the screen's edge first, so the rectangle cannot overflow.
    // A flat line or a single point spans no width or height, yet its pen draws pixels.
    const QRectF screen = QRectF(clip).adjusted(-8, -8, 8, 8);
    const auto x = [&](double key) {
        return std::clamp(g->keyAxis()->coordToPixel(key), screen.left(), screen.right());
    };
    const auto y = [&](double value) {
        return std::clamp(g->valueAxis()->coordToPixel(value), screen.top(), screen.bottom());
    };
    // The corners may come out swapped, since pixels count downwards as values grow; normalized()
    // puts them right. With a 1-pixel pen and 3-pixel discs the margin below is ceil(0.5 + 1.5) +
    // 3 = 5 pixels.
    const QRectF box =
        QRectF(QPointF(x(keys.lower), y(values.lower)), QPointF(x(keys.upper), y(values.upper)));
    // Half the pen, the point marks, antialiasing and the half-pixel shift of antialiased lines.
    const int margin = int(std::ceil(g->pen().widthF() / 2 + g->scatterStyle().size() / 2)) + 3;
    // The plots are clipped to the axis rectangle drawn one pixel higher.
    return box.normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin) &
           clip.adjusted(-1, -2, 1, 1);
}

QRect Graph::Impl::layerArea(const QCPLayer* layer, const QCPGraph* skipped) const {
    QRect area;
    // Hidden plots are passed over, so the area can end up empty.
    for (const QCPGraph* g : graphs)
        if (g != skipped && g->layer() == layer && g->realVisibility()) area |= graphArea(g);
    return area;
}

// Returns the number of the cursor within reach of the position, 0 for none. Positions more than 6
// pixels outside the screen never count, although the lines' distance alone might allow them.
int Graph::Impl::cursorNear(const QPoint& pos) const {
    if (!plot->axisRect()
             ->rect()
             .adjusted(-kGrabPixels, -kGrabPixels, kGrabPixels, kGrabPixels)
             .contains(pos))
        return 0;
    int best = 0;
    // One more than the reach, so a line exactly 6 pixels away still qualifies. Cursors at 5 and 2
    // pixels give the second; at equal distance the lower number wins, as the comparison is
    // strict.
    double bestDistance = kGrabPixels + 1;
    for (int i = 0; i < kCursorCount; ++i) {
        const CursorItems& c = cursors[i];
        if (!c.visible) continue;
        double d = 1e9;
        // Only the lines the style shows are measured, and with both shown the nearer one counts.
        if (c.style != kCursorHorizontal) d = std::min(d, std::abs(plot->xAxis->coordToPixel(c.x) - pos.x()));
        if (c.style != kCursorVertical) d = std::min(d, std::abs(plot->yAxis->coordToPixel(c.y) - pos.y()));
        if (d <= kGrabPixels && d < bestDistance) {
            best = i + 1;
            bestDistance = d;
        }
    }
    return best;
}

// Keeps a drag that leaves the screen at its edge: a pointer left of the axis rectangle gives x =
// -250 however far out it is.
QPointF Graph::Impl::clampedCoords(const QPoint& pos) const {
    const QCPRange xr = plot->xAxis->range();
    const QCPRange yr = plot->yAxis->range();
    const double x = std::clamp(plot->xAxis->pixelToCoord(pos.x()), xr.lower, xr.upper);
    const double y = std::clamp(plot->yAxis->pixelToCoord(pos.y()), yr.lower, yr.upper);
    return {x, y};
}

// Starts from the full size each time, so a widened window gets its larger caption back. At a
// width of 640 the text may take 628 pixels. At 6 points the loop stops even if the text is still
// too long, and the caption is set uncut. The redraw is left to the caller.
void Graph::Impl::fitXCaption(int width) {
    QCPAxis* a = plot->xAxis;
    QFont f = a->labelFont();
    const int available = std::max(50, width - 12);
    int size = kCaptionPointSize;
    f.setPointSize(size);
    while (size > kMinCaptionPointSize && QFontMetrics(f).horizontalAdvance(xCaption) > available)
        f.setPointSize(--size);
    a->setLabelFont(f);
    a->setLabel(xCaption);
}

// Captions and tick labels stay readable on any background, e.g. white for printing.
void Graph::Impl::applyTextColors() {
    // White has lightness 255 and gets black text; the default background (28, 30, 34) has 31 and
    // gets light grey.
    const QColor text = background.lightness() > 128 ? QColor(Qt::black) : QColor(215, 220, 218);
    for (QCPAxis* a : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
        a->setLabelColor(text);
        a->setTickLabelColor(text);
    }
}

// The order of the steps matters: the plot comes first because the setters called here already use
// it, the ranges before the cursors, which read them, and the layers before the graphs and items
// placed on them.
Graph::Graph(QWidget* parent) : QWidget(parent), d_(std::make_unique<Impl>()) {
    installAccessibleControls();
    d_->plot = new ScreenPlot(this);
    ScreenPlot* plot = d_->plot;
    // Without tracking, moves would be reported only while a button is down, and the pointer could
    // not change shape over a cursor line.
    plot->setMouseTracking(true);
    plot->setBackgroundColor(d_->background);
    plot->axisRect()->setBackground(QBrush(d_->plotArea));

    setupAxis(plot->xAxis, kXMin, kXMax);
    setupAxis(plot->yAxis, kYMin, kYMax);
    setupAxis(plot->yAxis2, kYMin, kYMax);
    // QCustomPlot hides this axis by default. It shows its ticks on the right; the grid comes from
    // the left axis alone, which has the same range.
    plot->yAxis2->setVisible(true);
    plot->yAxis2->grid()->setVisible(false);
    QFont captionFont = font();
    captionFont.setPointSize(kCaptionPointSize);
    for (QCPAxis* a : {plot->xAxis, plot->yAxis, plot->yAxis2}) a->setLabelFont(captionFont);
    for (Axis a : {Axis::X, Axis::Y1, Axis::Y2}) setAxisGridColor(a, kScreenGrid);
    setAxisCaption(Axis::X, QStringLiteral("Time"));
    d_->applyTextColors();

    // Each channel's trace and the overlays get a paint buffer of their own,
    // so a new block redraws that trace alone, not the other one, the
    // overlays, the graticule, axes and captions; cursors draw above them.
    // (The overlays' layer is not QCustomPlot's own "overlay" layer.)
    QCPLayer* below = plot->layer(QStringLiteral("main"));
    const std::array<QString, 3> layerNames = {QStringLiteral("traces1"), QStringLiteral("traces2"),
                                               QStringLiteral("loads")};
    // Each layer goes directly above the one before, so the stack from the bottom is main,
    // traces1, traces2, loads, with the cursors added on top.
    for (std::size_t i = 0; i < layerNames.size(); ++i) {
        plot->addLayer(layerNames[i], below, QCustomPlot::limAbove);
        below = d_->plotLayers[i] = plot->layer(layerNames[i]);
        below->setMode(QCPLayer::lmBuffered);
    }
    plot->addLayer(QStringLiteral("cursors"), below, QCustomPlot::limAbove);
    // Nothing draws on the overlay layer (no selection rectangle): it shares a paint buffer
    // instead of keeping its own, which every resize would allocate and clear again.
    plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    for (int i = 0; i < kPlotCount; ++i) {
        QCPGraph* g = plot->addGraph(plot->xAxis, plot->yAxis);
        g->setLayer(d_->plotLayers[std::size_t(std::min(i, 2))]);  // Load1 to Load4 share the third
        g->setName(kPlotNames[i]);
        // Adaptive sampling would merge points that fall on the same pixel column; with it off,
        // each is drawn as given.
        g->setAdaptiveSampling(false);
        d_->graphs[i] = g;
        // The colour has to be stored before applyPlotStyle, which reads it from there.
        d_->styles[i].color = kPlotColors[i];
        d_->applyPlotStyle(i);
        g->setVisible(i < 2);  // overlay slots start free
    }

    // The corners are given as fractions of the axis rectangle, so the frame follows each resize
    // by itself. Clipping is off because half of a line on the very edge would be cut away.
    d_->frame = new QCPItemRect(plot);
    d_->frame->setClipToAxisRect(false);
    d_->frame->topLeft->setType(QCPItemPosition::ptAxisRectRatio);
    d_->frame->bottomRight->setType(QCPItemPosition::ptAxisRectRatio);
    d_->frame->topLeft->setCoords(0, 0);
    d_->frame->bottomRight->setCoords(1, 1);
    d_->frame->setPen(QPen(kScreenFrame, 1));
    d_->frame->setBrush(Qt::NoBrush);

    for (int i = 0; i < kCursorCount; ++i) {
        CursorItems& c = d_->cursors[i];
        QPen pen(kCursorColors[i], 1, Qt::DashLine);
        // Both lines are made for each cursor, whatever its style, so a change of style only shows
        // or hides them.
        c.vertical = new QCPItemStraightLine(plot);
        c.horizontal = new QCPItemStraightLine(plot);
        for (QCPItemStraightLine* line : {c.vertical, c.horizontal}) {
            line->setLayer(QStringLiteral("cursors"));
            line->setPen(pen);
            line->setSelectable(false);
        }
        c.label = new QCPItemText(plot);
        c.label->setLayer(QStringLiteral("cursors"));
        c.label->setText(QString::number(i + 1));
        c.label->setColor(kCursorColors[i]);
        c.label->setPadding(QMargins(3, 1, 3, 1));
        c.label->setSelectable(false);
        // Cursors start invisible, so this places the items and hides them.
        d_->placeCursor(i);
    }

    // A full replot draws the traces where their data lies, as a block's redraw does.
    connect(plot, &QCustomPlot::afterReplot, this, [this] {
        for (QCPLayer* layer : d_->plotLayers) d_->plot->setLayerArea(layer, d_->layerArea(layer));
    });
    connect(plot, &QCustomPlot::mousePress, this, [this](QMouseEvent* e) {
        // A press of another button clears both values, so a drag under way stops there.
        d_->leftPressed = e->button() == Qt::LeftButton;
        d_->dragCursor = d_->leftPressed ? d_->cursorNear(e->position().toPoint()) : 0;
    });
    connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) {
        const QPoint pos = e->position().toPoint();
        const int c = d_->dragCursor;
        // With nothing being dragged, a move only sets the pointer shape: a split pointer for a
        // single line, the four-way one for a cursor showing both.
        if (c == 0) {
            const int near = d_->cursorNear(pos);
            const bool vertical = near && d_->cursors[near - 1].style == kCursorVertical;
            const bool horizontal = near && d_->cursors[near - 1].style == kCursorHorizontal;
            d_->plot->setCursor(vertical     ? Qt::SplitHCursor
                                : horizontal ? Qt::SplitVCursor
                                : near       ? Qt::SizeAllCursor
                                             : Qt::ArrowCursor);
            return;
        }
        CursorItems& item = d_->cursors[c - 1];
        const QPointF p = d_->clampedCoords(pos);
        // Only the coordinate the style shows follows the pointer: dragging a vertical cursor
        // leaves its y as it was.
        if (item.style != kCursorHorizontal) item.x = p.x();
        if (item.style != kCursorVertical) item.y = p.y();
        d_->placeCursor(c - 1);
        d_->plot->replot(QCustomPlot::rpQueuedReplot);
        // The last argument is true while the drag goes on; the release sends the final position
        // with false.
        emit cursorMoved(c, item.x, item.y, true);
    });
    connect(plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* e) {
        if (e->button() != Qt::LeftButton) return;
        // The drag state is copied and cleared before any signal goes out, so a slot that acts on
        // the graph or runs a dialog finds no drag in progress.
        const int c = d_->dragCursor;
        const bool wasPressed = d_->leftPressed;
        d_->dragCursor = 0;
        d_->leftPressed = false;
        if (c != 0) {
            const CursorItems& item = d_->cursors[c - 1];
            emit cursorMoved(c, item.x, item.y, false);
        } else if (wasPressed && d_->plot->rect().contains(e->position().toPoint())) {
            // A click is a left press away from any cursor, released inside the plot; movement in
            // between does not matter.
            emit clicked();
        }
    });
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
Graph::~Graph() = default;

QSize Graph::sizeHint() const {
    return {640, 420};
}

// The caption is fitted to the new width first, so the plot's own redraw at
// its new size is the only one.
void Graph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d_->fitXCaption(width());
    d_->plot->setGeometry(rect());
}

// The name must match exactly, case included; 0 means there is no such plot.
int Graph::plotIndex(const QString& name) const {
    const auto it = std::find(kPlotNames.begin(), kPlotNames.end(), name);
    return it == kPlotNames.end() ? 0 : int(it - kPlotNames.begin()) + 1;
}

QString Graph::plotName(int index) const {
    checkPlot(index);
    return kPlotNames[index - 1];
}

// Replaces a plot's data and redraws its layer at once instead of queuing a full redraw. The index
// and the lengths are checked before anything changes, so a Failure leaves the old data in place.
void Graph::setPlotData(int index, const QVector<double>& x, const QVector<double>& y) {
    checkPlot(index);
    if (x.size() != y.size())
        throw Failure(kProgramSource, QStringLiteral("Plot %1: %2 X values for %3 Y values")
                                          .arg(kPlotNames[index - 1])
                                          .arg(x.size())
                                          .arg(y.size()));
    // A point without an X position cannot be placed (and would break sorting): it is left out.
    if (std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); })) {
        // X values 1, NaN, 3 with Y values 5, 6, 7 become 1, 3 with 5, 7. The call below then
        // finds no NaN in X, so it repeats once only.
        QVector<double> keptX, keptY;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!std::isnan(x[i])) {
                keptX.append(x[i]);
                keptY.append(y[i]);
            }
        }
        setPlotData(index, keptX, keptY);
        return;
    }
    // Told that the data is sorted, the graph skips its own sort; otherwise it sorts by X, and
    // plotData returns the points in that order.
    const bool sorted = std::is_sorted(x.begin(), x.end());
    QCPGraph* g = d_->graphs[index - 1];
    g->setData(x, y, sorted);
    // The new data's ranges come from the arrays at hand, without a walk through the graph's copy.
    const auto [left, right] = std::minmax_element(x.begin(), x.end());
    // NaN stands for "no value yet": the first number sets both bounds. If every Y is NaN they
    // stay so, and the plot adds no area below.
    double low = qQNaN(), high = qQNaN();
    for (const double v : y) {
        if (std::isnan(v)) continue;
        low = std::isnan(low) ? v : std::min(low, v);
        high = std::isnan(high) ? v : std::max(high, v);
    }
    // The layer is redrawn as a whole, so the area has to cover its other plots as well: new Load2
    // data must not cut off Load1. The plot itself is skipped here and added from the fresh
    // ranges, if it is visible and has something to show.
    QRect area = d_->layerArea(g->layer(), g);
    if (g->realVisibility() && !x.isEmpty() && !std::isnan(low))
        area |= d_->graphArea(g, QCPRange(*left, *right), QCPRange(low, high));
    d_->plot->replotLayer(g->layer(), area);
}

// Places sample i at x = -250 + i, one unit apart: 500 samples reach from -250 to 249, the 501st
// falls on the right edge and later ones lie beyond the screen.
void Graph::setPlotData(int index, const QVector<double>& y) {
    QVector<double> x(y.size());
    for (qsizetype i = 0; i < x.size(); ++i) x[i] = kXMin + double(i);
    setPlotData(index, x, y);
}

// Returns a copy in X order. It can be shorter than what was set, since points without an X were
// left out.
QVector<QPointF> Graph::plotData(int index) const {
    checkPlot(index);
    QVector<QPointF> points;
    const auto data = d_->graphs[index - 1]->data();
    points.reserve(data->size());
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        points.append(QPointF(it->key, it->value));
    return points;
}

bool Graph::plotVisible(int index) const {
    checkPlot(index);
    return d_->graphs[index - 1]->visible();
}

// The data is kept while hidden. The full redraw also renews the layer's area, which depends on
// the plots shown.
void Graph::setPlotVisible(int index, bool visible) {
    checkPlot(index);
    d_->graphs[index - 1]->setVisible(visible);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

QColor Graph::plotColor(int index) const {
    checkPlot(index);
    return d_->styles[index - 1].color;
}

void Graph::setPlotColor(int index, const QColor& color) {
    checkPlot(index);
    d_->styles[index - 1].color = color;
    d_->applyPlotStyle(index - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

double Graph::plotLineWidth(int index) const {
    checkPlot(index);
    return d_->styles[index - 1].width;
}

// The negated comparison catches NaN as well as zero and negative widths; isfinite catches
// infinity. The stored width changes only after the check.
void Graph::setPlotLineWidth(int index, double width) {
    checkPlot(index);
    if (!(width > 0.0) || !std::isfinite(width))
        throw Failure(kProgramSource, QStringLiteral("Invalid line width %1").arg(width));
    d_->styles[index - 1].width = width;
    d_->applyPlotStyle(index - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

int Graph::plotLineStyle(int index) const {
    checkPlot(index);
    return d_->styles[index - 1].lineCode;
}

// Any code is accepted and returned as given by plotLineStyle; applyPlotStyle decides how it
// looks.
void Graph::setPlotLineStyle(int index, int code) {
    checkPlot(index);
    d_->styles[index - 1].lineCode = code;
    d_->applyPlotStyle(index - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

int Graph::plotPointStyle(int index) const {
    checkPlot(index);
    return d_->styles[index - 1].pointCode;
}

void Graph::setPlotPointStyle(int index, int code) {
    checkPlot(index);
    d_->styles[index - 1].pointCode = code;
    d_->applyPlotStyle(index - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

// For X the stored caption is returned, for the others the axis label itself.
QString Graph::axisCaption(Axis axis) const {
    return axis == Axis::X ? d_->xCaption : d_->axis(axis)->label();
}

void Graph::setAxisCaption(Axis axis, const QString& caption) {
    if (axis == Axis::X) {
        d_->xCaption = caption;
        d_->fitXCaption(width());
    } else {
        d_->axis(axis)->setLabel(caption);
    }
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

double Graph::axisMinimum(Axis axis) const {
    return d_->axis(axis)->range().lower;
}

double Graph::axisMaximum(Axis axis) const {
    return d_->axis(axis)->range().upper;
}

bool Graph::axisVisible(Axis axis) const {
    return d_->axis(axis)->visible();
}

void Graph::setAxisVisible(Axis axis, bool visible) {
    d_->axis(axis)->setVisible(visible);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

QColor Graph::axisGridColor(Axis axis) const {
    return d_->axis(axis)->grid()->pen().color();
}

// One colour for the whole graticule of an axis: grid, centre line and ticks.
void Graph::setAxisGridColor(Axis axis, const QColor& color) {
    QCPAxis* a = d_->axis(axis);
    a->grid()->setPen(QPen(color, 1, Qt::DotLine));
    // The ranges are symmetric about 0, so the zero line is the centre line of the screen.
    a->grid()->setZeroLinePen(QPen(color, 1, Qt::SolidLine));
    a->setBasePen(QPen(color, 1));
    a->setTickPen(QPen(color, 1));
    a->setSubTickPen(QPen(color, 1));
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

// The position is stored as given, even outside the screen, where the line is not seen. No
// cursorMoved is sent: that signal reports the mouse only, so a slot may set positions without
// calling itself again.
void Graph::setCursorPosition(int cursor, double x, double y) {
    checkCursor(cursor);
    d_->cursors[cursor - 1].x = x;
    d_->cursors[cursor - 1].y = y;
    d_->placeCursor(cursor - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

double Graph::cursorX(int cursor) const {
    checkCursor(cursor);
    return d_->cursors[cursor - 1].x;
}

double Graph::cursorY(int cursor) const {
    checkCursor(cursor);
    return d_->cursors[cursor - 1].y;
}

// cursorY checks the index before anything changes; setCursorY relies on cursorX in the same way.
void Graph::setCursorX(int cursor, double x) {
    setCursorPosition(cursor, x, cursorY(cursor));
}

void Graph::setCursorY(int cursor, double y) {
    setCursorPosition(cursor, cursorX(cursor), y);
}

bool Graph::cursorVisible(int cursor) const {
    checkCursor(cursor);
    return d_->cursors[cursor - 1].visible;
}

void Graph::setCursorVisible(int cursor, bool visible) {
    checkCursor(cursor);
    d_->cursors[cursor - 1].visible = visible;
    // Hiding a cursor ends its drag, or further mouse moves would go on shifting and reporting a
    // line nobody sees.
    if (!visible && d_->dragCursor == cursor) d_->dragCursor = 0;
    d_->placeCursor(cursor - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

int Graph::cursorStyle(int cursor) const {
    checkCursor(cursor);
    return d_->cursors[cursor - 1].style;
}

// Any code other than vertical or horizontal shows both lines.
void Graph::setCursorStyle(int cursor, int code) {
    checkCursor(cursor);
    d_->cursors[cursor - 1].style = code;
    d_->placeCursor(cursor - 1);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

QColor Graph::plotAreaColor() const {
    return d_->plotArea;
}

void Graph::setPlotAreaColor(const QColor& color) {
    d_->plotArea = color;
    d_->plot->axisRect()->setBackground(QBrush(color));
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

QColor Graph::backgroundColor() const {
    return d_->background;
}

void Graph::setBackgroundColor(const QColor& color) {
    d_->background = color;
    d_->plot->setBackgroundColor(color);
    // Reads the background stored above, so it has to come after that assignment.
    d_->applyTextColors();
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

bool Graph::frameVisible() const {
    return d_->frame->visible();
}

void Graph::setFrameVisible(bool visible) {
    d_->frame->setVisible(visible);
    d_->plot->replot(QCustomPlot::rpQueuedReplot);
}

QImage Graph::image() const {
    return image(size());
}

// Gives a picture of exactly the requested size. One smaller than the control is drawn at scale 1
// with a smaller layout rather than shrunk.
QImage Graph::image(const QSize& size) const {
    if (size.isEmpty())
        throw Failure(kProgramSource,
                      QStringLiteral("Empty picture size %1 x %2").arg(size.width()).arg(size.height()));
    // Larger pictures (printing) are the control as it looks, scaled up: text and lines grow with it.
    const QSize own = this->size().isEmpty() ? size : this->size();
    // The smaller ratio counts, so the layout is never narrower or lower than the control. For
    // 1920 x 1080 from a control of 640 x 420 the ratios are 3 and about 2.571; at scale 2.571 the
    // layout is 747 x 420.
    const double scale =
        std::max(1.0, std::min(double(size.width()) / own.width(), double(size.height()) / own.height()));
    const int w = std::max(1, int(std::lround(size.width() / scale)));
    const int h = std::max(1, int(std::lround(size.height() / scale)));
    QImage picture = d_->plot->picture(QSize(w, h), scale).toImage();
    // Rounding the layout to whole pixels can leave the picture slightly off the requested size;
    // it is then stretched to fit.
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

// Redraws and repaints before returning, unlike the queued redraws of the setters, which wait for
// the event loop.
void Graph::replotNow() {
    d_->plot->replot(QCustomPlot::rpImmediateRefresh);
}

}  // namespace vq
