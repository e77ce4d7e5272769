#include "platform/screen_plot.h"

#include <QPaintEvent>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
    // A sparse buffer holds one layer of its own, such as a trace, that
    // covers little of it; the others hold the layers between, which cover it all.
    ScreenBuffer(const QSize& size, double devicePixelRatio, bool bottom, bool sparse, const QColor& fill)
        : QCPAbstractPaintBuffer(size, devicePixelRatio), bottom_(bottom), sparse_(sparse), fill_(fill) {}

    bool bottom() const { return bottom_; }
    bool sparse() const { return sparse_; }
    void setFill(const QColor& fill) {
        const bool wasOpaque = opaque();
        fill_ = fill;
        // An opaque bottom is an image without alpha; the other kind must be made anew.
        if (opaque() != wasOpaque) reallocateBuffer();
    }
    // Whether the bottom buffer can stand for the background beneath everything.
    bool opaque() const { return bottom_ && fill_.alpha() == 255; }

    QCPPainter* startPainting() override {
        allocate();
        content_ = fullRect();  // what the painter draws is not known here
        return new QCPPainter(&image_);
    }

    void draw(QCPPainter* painter) const override {
        if (!image_.isNull()) painter->drawImage(QPointF(0, 0), image_);
    }

    // The bottom buffer starts as the background; a transparent clear
    // touches only where content may lie.
    void clear(const QColor& color) override {
        if (opaque() || color.alpha() != 0) {
            allocate();
            image_.fill(opaque() ? fill_ : color);
            content_ = fullRect();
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

    // Composes the part of the buffer inside `area` onto the widget.
    void drawArea(QCPPainter& painter, const QRect& area) const {
        const QRect part = bottom_ ? area : area & content_;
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
        content_ = fullRect();
    }

private:
    QRect fullRect() const { return {QPoint(0, 0), mSize}; }
    // A sparse buffer's pixels are pages of their own, zero until drawn on:
    // it occupies memory only where its layer has drawn, and none while the
    // layer has nothing to show. The others are drawn all over, so they take
    // ordinary memory, which a new size can reuse without faulting it in.
    void allocate() {
        if (!image_.isNull()) return;
        const QSize pixels = mSize * mDevicePixelRatio;
        if (opaque()) {
            // Without alpha the bottom is copied to the screen, not blended.
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.fill(fill_);
        } else if (sparse_) {
            image_ = zeroImage(pixels);
        } else {
            image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image_.fill(Qt::transparent);
        }
        image_.setDevicePixelRatio(mDevicePixelRatio);
    }

    static QImage zeroImage(const QSize& pixels) {
        const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
        const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, pixels.height()));
        void* memory =
            bytes > 0 ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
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

    QImage image_;
    QRect content_;
    bool bottom_;
    bool sparse_;
    QColor fill_;
};

}  // namespace

ScreenPlot::ScreenPlot(QWidget* parent) : QCustomPlot(parent) {
    // Before every full replot the buffers it will use are made screen buffers;
    // the replot then assigns them to the layers as it would its own.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        // The buffers as the replot will hand them out: one for the layers
        // below the first buffered one, one for each buffered layer, and one
        // for each run of layers above it.
        QList<bool> ownLayer{false};
        for (int i = 0; i < layerCount(); ++i) {
            if (layer(i)->mode() != QCPLayer::lmBuffered) continue;
            ownLayer.append(true);
            if (i + 1 < layerCount() && layer(i + 1)->mode() == QCPLayer::lmLogical) ownLayer.append(false);
        }
        const int last = int(ownLayer.size()) - 1;
        const QColor fill = mBackgroundPixmap.isNull() && mBackgroundBrush.style() == Qt::SolidPattern
                                ? mBackgroundBrush.color()
                                : QColor(Qt::transparent);
        for (int i = 0; i <= last; ++i) {
            auto* own =
                i < mPaintBuffers.size() ? dynamic_cast<ScreenBuffer*>(mPaintBuffers[i].data()) : nullptr;
            if (own && own->bottom() == (i == 0) && own->sparse() == ownLayer[i]) {
                own->setFill(fill);
                continue;
            }
            QSharedPointer<QCPAbstractPaintBuffer> buffer(
                new ScreenBuffer(viewport().size(), bufferDevicePixelRatio(), i == 0, ownLayer[i], fill));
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
