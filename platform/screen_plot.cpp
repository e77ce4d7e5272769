#include "platform/screen_plot.h"

#include <QPaintEvent>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vq {
namespace {

// The two layer internals a partial redraw needs, reached through member
// pointers of a class that only republishes them.
struct LayerInternals : QCPLayer {
    using QCPLayer::drawToPaintBuffer;
    using QCPLayer::mPaintBuffer;
};
constexpr auto kLayerBuffer = &LayerInternals::mPaintBuffer;
constexpr auto kDrawLayer = &LayerInternals::drawToPaintBuffer;

// A paint buffer on an image. It remembers the area that may hold content,
// so a partial redraw clears and composes only there. The bottom buffer is
// filled with the plot's background instead of being cleared transparent,
// so the widget needs no fill and no blending beneath it.
class ScreenBuffer : public QCPAbstractPaintBuffer {
public:
    enum class Kind {
        Bottom,  // the layers beneath the first buffered one, over the background
        Own,     // one buffered layer of its own, such as a trace, that covers little of it
        Upper,   // a run of layers above (axes, cursors): edges, a few lines, some text
    };

    ScreenBuffer(const QSize& size, double devicePixelRatio, Kind kind, const QColor& fill)
        : QCPAbstractPaintBuffer(size, devicePixelRatio), kind_(kind), fill_(fill) {}

    Kind kind() const { return kind_; }
    void setFill(const QColor& fill) {
        const bool wasOpaque = opaque();
        fill_ = fill;
        // An opaque bottom is an image without alpha; the other kind must be made anew.
        if (opaque() != wasOpaque) reallocateBuffer();
    }
    // Whether the bottom buffer can stand for the background beneath everything.
    bool opaque() const { return kind_ == Kind::Bottom && fill_.alpha() == 255; }

    QCPPainter* startPainting() override {
        allocate();
        tiles_.clear();
        content_ = fullRect();  // what the painter draws is not known here
        return new QCPPainter(&image_);
    }

    void draw(QCPPainter* painter) const override {
        if (!image_.isNull()) painter->drawImage(QPointF(0, 0), image_);
        for (const Tile& tile : tiles_) painter->drawImage(tile.at, tile.pixels);
    }

    // The bottom buffer starts as the background; a transparent clear
    // touches only where content may lie, and an upper buffer keeps nothing.
    void clear(const QColor& color) override {
        if (opaque() || color.alpha() != 0) {
            allocate();
            tiles_.clear();
            image_.fill(opaque() ? fill_ : color);
            content_ = fullRect();
        } else if (kind_ == Kind::Upper) {
            image_ = QImage();
            tiles_.clear();
            content_ = QRect();
        } else {
            clearContent();
        }
    }

    // Clears what was drawn, so the layer can be drawn afresh; by hand, as
    // a painter would hand a tall fill to worker threads.
    void clearContent() {
        if (image_.isNull()) {
            content_ = QRect();
            return;
        }
        const double r = mDevicePixelRatio;
        const QRect pixels =
            QRect(QPoint(int(std::floor(content_.left() * r)), int(std::floor(content_.top() * r))),
                  QPoint(int(std::ceil((content_.right() + 1) * r)) - 1,
                         int(std::ceil((content_.bottom() + 1) * r)) - 1)) &
            image_.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image_.scanLine(y));
            std::fill(line + pixels.left(), line + pixels.right() + 1, 0u);
        }
        content_ = QRect();
    }
    QRect content() const { return content_; }
    void setContent(const QRect& area) { content_ = area & fullRect(); }

    // An upper buffer keeps the tiles its layers drew on and gives the rest
    // of its picture back: axes and cursors cover a sliver of the widget.
    // Neighbouring tiles in a row are kept as one picture.
    void pack() {
        if (kind_ != Kind::Upper || image_.isNull()) return;
        const int width = image_.width(), height = image_.height();
        const int columns = (width + kTilePixels - 1) / kTilePixels;
        std::vector<char> drawn(std::size_t(std::max(0, columns)));
        for (int top = 0; top < height; top += kTilePixels) {
            const int rows = std::min(kTilePixels, height - top);
            std::fill(drawn.begin(), drawn.end(), 0);
            for (int y = top; y < top + rows; ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image_.constScanLine(y));
                for (int t = 0; t < columns; ++t) {
                    if (drawn[t]) continue;
                    quint32 bits = 0;  // or-ed whole, which vectorises, rather than a search
                    for (int x = t * kTilePixels, end = std::min(width, x + kTilePixels); x < end; ++x)
                        bits |= line[x];
                    drawn[t] = bits != 0;
                }
            }
            for (int t = 0; t < columns;) {
                if (!drawn[t]) {
                    ++t;
                    continue;
                }
                int end = t;
                while (end < columns && drawn[end]) ++end;
                const QRect pixels(t * kTilePixels, top, std::min(width, end * kTilePixels) - t * kTilePixels,
                                   rows);
                QImage part = image_.copy(pixels);
                part.setDevicePixelRatio(mDevicePixelRatio);
                tiles_.push_back({QPointF(pixels.topLeft()) / mDevicePixelRatio, std::move(part)});
                t = end;
            }
        }
        image_ = QImage();
    }

    // Composes the part of the buffer inside `area` onto the widget, whose
    // painter is clipped to `area`.
    void drawArea(QCPPainter& painter, const QRect& area) const {
        for (const Tile& tile : tiles_)
            if (QRectF(tile.at, tile.pixels.deviceIndependentSize()).intersects(area))
                painter.drawImage(tile.at, tile.pixels);
        const QRect part = kind_ == Kind::Bottom ? area : area & content_;
        if (part.isEmpty() || image_.isNull()) return;
        const double r = mDevicePixelRatio;
        painter.drawImage(QPointF(part.topLeft()), image_,
                          QRectF(part.x() * r, part.y() * r, part.width() * r, part.height() * r));
    }

protected:
    // The image is made when first drawn on: buffers that a replot finds
    // surplus are dropped before they cost a full-size picture.
    void reallocateBuffer() override {
        setInvalidated();
        image_ = QImage();
        tiles_.clear();
        content_ = fullRect();
    }

private:
    // A tile of 32 x 32 pixels is a page of memory.
    static constexpr int kTilePixels = 32;

    struct Tile {
        QPointF at;
        QImage pixels;
    };

    QRect fullRect() const { return {QPoint(0, 0), mSize}; }
    // Only the bottom buffer is drawn all over. The others lie on pages of
    // their own: an own buffer's stay zero until drawn on, so it occupies
    // memory only where its layer has drawn; an upper buffer's are given
    // back once it is packed.
    void allocate() {
        if (!image_.isNull()) return;
        const QSize pixels = mSize * mDevicePixelRatio;
        if (opaque()) {
            // Without alpha the bottom is copied to the screen, not blended.
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.fill(fill_);
        } else if (kind_ != Kind::Bottom) {
            image_ = zeroImage(pixels, kind_ == Kind::Upper);
        } else {
            image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image_.fill(Qt::transparent);
        }
        image_.setDevicePixelRatio(mDevicePixelRatio);
    }

    // `populated`: the pages are made at once, as a picture drawn all over
    // needs them, instead of one fault (or two, read then written) each.
    static QImage zeroImage(const QSize& pixels, bool populated) {
        const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
        const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, pixels.height()));
        void* memory = bytes > 0 ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS | (populated ? MAP_POPULATE : 0), -1, 0)
                                 : MAP_FAILED;
        if (memory == MAP_FAILED) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }
        return QImage(
            static_cast<uchar*>(memory), pixels.width(), pixels.height(), bytesPerLine,
            QImage::Format_ARGB32_Premultiplied,
            [](void* info) {
                auto* mapped = static_cast<std::pair<void*, std::size_t>*>(info);
                ::munmap(mapped->first, mapped->second);
                delete mapped;
            },
            new std::pair<void*, std::size_t>(memory, bytes));
    }

    Kind kind_;
    QColor fill_;
    QImage image_;
    QRect content_;
    std::vector<Tile> tiles_;  // an upper buffer's pictures once it is packed
};

}  // namespace

ScreenPlot::ScreenPlot(QWidget* parent) : QCustomPlot(parent) {
    // Before every full replot the buffers it will use are made screen buffers;
    // the replot then assigns them to the layers as it would its own.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        // The buffers as the replot will hand them out: one for the layers
        // below the first buffered one, one for each buffered layer, and one
        // for each run of layers above it.
        using Kind = ScreenBuffer::Kind;
        QList<Kind> kinds{Kind::Bottom};
        for (int i = 0; i < layerCount(); ++i) {
            if (layer(i)->mode() != QCPLayer::lmBuffered) continue;
            kinds.append(Kind::Own);
            if (i + 1 < layerCount() && layer(i + 1)->mode() == QCPLayer::lmLogical)
                kinds.append(Kind::Upper);
        }
        const int last = int(kinds.size()) - 1;
        const QColor fill = mBackgroundPixmap.isNull() && mBackgroundBrush.style() == Qt::SolidPattern
                                ? mBackgroundBrush.color()
                                : QColor(Qt::transparent);
        for (int i = 0; i <= last; ++i) {
            auto* own =
                i < mPaintBuffers.size() ? dynamic_cast<ScreenBuffer*>(mPaintBuffers[i].data()) : nullptr;
            if (own && own->kind() == kinds[i]) {
                own->setFill(fill);
                continue;
            }
            QSharedPointer<QCPAbstractPaintBuffer> buffer(
                new ScreenBuffer(viewport().size(), bufferDevicePixelRatio(), kinds[i], fill));
            if (i < mPaintBuffers.size())
                mPaintBuffers[i] = buffer;
            else
                mPaintBuffers.append(buffer);
        }
    });
}

void ScreenPlot::setBackgroundColor(const QColor& color) {
    setBackground(QBrush(color));
    // An opaque background covers the widget whole, so nothing beneath it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
}

bool ScreenPlot::ownsBuffers() const {
    for (const auto& buffer : mPaintBuffers)
        if (!dynamic_cast<const ScreenBuffer*>(buffer.data())) return false;
    return !mPaintBuffers.isEmpty();
}

void ScreenPlot::setLayerArea(QCPLayer* layer, const QRect& area) {
    auto* buffer = dynamic_cast<ScreenBuffer*>((layer->*kLayerBuffer).toStrongRef().data());
    if (layer->mode() == QCPLayer::lmBuffered && buffer) buffer->setContent(area);
}

void ScreenPlot::replotLayer(QCPLayer* layer, const QRect& area) {
    auto* buffer = dynamic_cast<ScreenBuffer*>((layer->*kLayerBuffer).toStrongRef().data());
    if (layer->mode() != QCPLayer::lmBuffered || !buffer || hasInvalidatedPaintBuffers()) {
        layer->replot();
        return;
    }
    const QRect before = buffer->content();
    buffer->clearContent();
    (layer->*kDrawLayer)();
    buffer->setContent(area);
    buffer->setInvalidated(false);
    update(before | buffer->content());
}

void ScreenPlot::paintEvent(QPaintEvent* event) {
    if (ownsBuffers())
        for (const auto& buffer : mPaintBuffers) static_cast<ScreenBuffer*>(buffer.data())->pack();
    const auto* bottom =
        ownsBuffers() ? static_cast<const ScreenBuffer*>(mPaintBuffers.first().data()) : nullptr;
    if (!bottom || !bottom->opaque() || !qFuzzyCompare(bufferDevicePixelRatio(), devicePixelRatioF())) {
        QCustomPlot::paintEvent(event);
        return;
    }
    QCPPainter painter(this);
    if (!painter.isActive()) return;
    // One rectangle at a time: a rectangular clip keeps the image blits on their fast path.
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        for (const auto& buffer : mPaintBuffers)
            static_cast<const ScreenBuffer*>(buffer.data())->drawArea(painter, rect);
    }
}

}  // namespace vq
