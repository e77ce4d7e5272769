#include "platform/screen_plot.h"

#include "platform/packed_picture.h"

#include <QCoreApplication>
#include <QPaintEvent>

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace vq {
namespace {

// How long the whole picture must stay as it is before its buffers are packed.
constexpr int kPackAfterStillMs = 500;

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
        packed_ = PackedPicture();
        content_ = fullRect();  // what the painter draws is not known here
        return new QCPPainter(&image_);
    }

    void draw(QCPPainter* painter) const override {
        if (!image_.isNull()) painter->drawImage(QPointF(0, 0), image_);
        packed_.draw(*painter, fullRect());
    }

    // The bottom buffer starts as the background; a transparent clear
    // touches only where content may lie.
    void clear(const QColor& color) override {
        packed_ = PackedPicture();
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
        const QRect pixels = devicePixels(content_, mDevicePixelRatio) & image_.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image_.scanLine(y));
            std::fill(line + pixels.left(), line + pixels.right() + 1, 0u);
        }
        content_ = QRect();
    }
    QRect content() const { return content_; }
    void setContent(const QRect& area) { content_ = area & fullRect(); }

    // Keeps of a finished picture only the parts it is made of, and frees
    // the image: the graticule beneath is a few distinct rows, and the axes
    // and cursors above cover a sliver of the widget. An own buffer is
    // drawn again in part, so it keeps its image.
    void pack() {
        if (image_.isNull() || !packable()) return;
        packed_ = opaque() ? PackedPicture::fromRows(image_) : PackedPicture::fromTiles(image_);
        image_ = QImage();
    }
    bool packed() const { return image_.isNull() || !packable(); }

    // Composes the part of the buffer inside `area` onto the widget, whose
    // painter is clipped to `area`.
    void drawArea(QCPPainter& painter, const QRect& area) const {
        packed_.draw(painter, area);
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
        packed_ = PackedPicture();
        content_ = fullRect();
    }

private:
    QRect fullRect() const { return {QPoint(0, 0), mSize}; }
    bool packable() const { return opaque() || kind_ == Kind::Upper; }
    // An own buffer's pixels are pages of their own, zero until drawn on:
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
        } else if (kind_ == Kind::Own) {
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

    Kind kind_;
    QColor fill_;
    QImage image_;
    QRect content_;
    PackedPicture packed_;  // the bottom's or an upper buffer's picture once it is finished
};

}  // namespace

ScreenPlot::ScreenPlot(QWidget* parent) : QCustomPlot(parent) {
    packTimer_.setSingleShot(true);
    packTimer_.setInterval(kPackAfterStillMs);
    connect(&packTimer_, &QTimer::timeout, this, &ScreenPlot::packBuffers);
    connect(this, &QCustomPlot::afterReplot, &packTimer_, qOverload<>(&QTimer::start));
    // A replot asked for in the queue and then done at once (the first resize
    // does so) would be done again when its queued call comes: the call is
    // withdrawn, unless something asked for a replot again meanwhile.
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        if (!mReplotQueued) QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    });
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

QPixmap ScreenPlot::picture(const QSize& size, double scale) {
    QPixmap picture = toPixmap(size.width(), size.height(), scale);
    // The picture laid the plot out at its size; a trace drawn before the next
    // full replot must land where the screen's buffers have the graticule.
    if (size != viewport().size()) updateLayout();
    return picture;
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

void ScreenPlot::packBuffers() {
    if (!ownsBuffers()) return;
    for (const auto& buffer : mPaintBuffers) static_cast<ScreenBuffer*>(buffer.data())->pack();
    // The images were large blocks of the heap: give the pages back now.
    malloc_trim(0);
}

bool ScreenPlot::buffersPacked() const {
    if (!ownsBuffers()) return false;
    for (const auto& buffer : mPaintBuffers)
        if (!static_cast<const ScreenBuffer*>(buffer.data())->packed()) return false;
    return true;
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
