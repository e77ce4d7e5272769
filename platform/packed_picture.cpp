/*
 * Splits an image into pixmap pieces and paints them back at the same device pixels. fromRows
 * looks for rows that repeat downwards and fromTiles for tiles that hold anything; both hand
 * rectangles to add, which copies the rows to keep. draw turns the wanted area into device pixels,
 * cuts each piece to it and tiles the stored rows where a piece is taller than its pattern. The
 * image's device pixel ratio is kept with the pieces, since draw has to undo it.
 */
#include "platform/packed_picture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

// A dotted or dashed line repeats within a few pixels.
constexpr int kLongestPeriod = 8;
// A tile of 32 x 32 pixels of four bytes is a page of memory.
constexpr int kTilePixels = 32;

}  // namespace

// Rounds outwards, so a device pixel that is only partly covered still counts. The right and
// bottom of a QRect are inclusive, hence the + 1 before scaling and the - 1 after: columns 1 to 3
// at 1.5 become floor(1.5) = 1 to ceil(6) - 1 = 5.
QRect devicePixels(const QRect& area, double devicePixelRatio) {
    const double r = devicePixelRatio;
    return {QPoint(int(std::floor(area.left() * r)), int(std::floor(area.top() * r))),
            QPoint(int(std::ceil((area.right() + 1) * r)) - 1, int(std::ceil((area.bottom() + 1) * r)) - 1)};
}

// patternRows is the full height for a part kept as it is, less for a repeating one. The ratio
// goes back to 1 because draw works in device pixels and would otherwise see the pixmap shrunk.
void PackedPicture::add(const QImage& image, const QRect& pixels, int patternRows) {
    QImage pattern = image.copy(pixels.x(), pixels.y(), pixels.width(), patternRows);
    pattern.setDevicePixelRatio(1.0);
    pieces_.push_back({pixels, QPixmap::fromImage(std::move(pattern))});
}

PackedPicture PackedPicture::fromRows(const QImage& image) {
    PackedPicture packed;
    packed.devicePixelRatio_ = image.devicePixelRatio();
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = std::size_t(width) * std::size_t(image.depth()) / 8;
    const auto same = [&](int a, int b) {
        return std::memcmp(image.constScanLine(a), image.constScanLine(b), rowBytes) == 0;
    };
    int single = -1;  // the first of the rows seen that repeat nothing
    const auto keepSingles = [&](int end) {
        if (single < 0) return;
        packed.add(image, QRect(0, single, width, end - single), end - single);
        single = -1;
    };
    for (int y = 0; y < height;) {
        // The period that repeats over the most rows from here, the shortest among equals.
        int period = 0, length = 0;
        // With rows A B A B A C, period 1 fails at once and period 2 holds for 5 rows: two rows
        // are stored and drawn 5 high. A run may end inside a period but must span two whole ones.
        for (int p = 1; p <= kLongestPeriod && y + 2 * p <= height; ++p) {
            int run = p;
            while (y + run < height && same(y + run, y + run - p)) ++run;
            if (run >= 2 * p && run > length) {
                period = p;
                length = run;
            }
        }
        if (period == 0) {
            if (single < 0) single = y;
            ++y;
            continue;
        }
        keepSingles(y);
        packed.add(image, QRect(0, y, width, length), period);
        y += length;
    }
    keepSingles(height);
    return packed;
}

PackedPicture PackedPicture::fromTiles(const QImage& picture) {
    // The scan below reads 32-bit pixels. Premultiplied, a fully transparent pixel is zero in all
    // its bits.
    const QImage image =
        picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PackedPicture packed;
    packed.devicePixelRatio_ = image.devicePixelRatio();
    const int width = image.width(), height = image.height();
    const int columns = (width + kTilePixels - 1) / kTilePixels;
    std::vector<char> drawn(std::size_t(std::max(0, columns)));
    for (int top = 0; top < height; top += kTilePixels) {
        const int rows = std::min(kTilePixels, height - top);
        std::fill(drawn.begin(), drawn.end(), 0);
        for (int y = top; y < top + rows; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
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
            const int left = t * kTilePixels;
            // The last tile may stick out of the picture: at width 70, tiles 1 and 2 give left 32
            // and width min(70, 96) - 32 = 38.
            packed.add(image, QRect(left, top, std::min(width, end * kTilePixels) - left, rows), rows);
            t = end;
        }
    }
    return packed;
}

qsizetype PackedPicture::bytes() const {
    qsizetype total = 0;
    for (const Piece& piece : pieces_)
        total += qsizetype(piece.pattern.width()) * piece.pattern.height() * piece.pattern.depth() / 8;
    return total;
}

void PackedPicture::draw(QPainter& painter, const QRect& area) const {
    if (pieces_.empty()) return;
    // The pieces are in device pixels: drawn one to one, they land exactly
    // where the image's pixels would.
    const double r = devicePixelRatio_;
    const QRect device = devicePixels(area, r);
    const bool scaled = r != 1.0;
    if (scaled) {
        painter.save();
        painter.scale(1.0 / r, 1.0 / r);
    }
    for (const Piece& piece : pieces_) {
        const QRect part = piece.pixels & device;
        if (part.isEmpty()) continue;
        const int rows = piece.pattern.height();
        // The pattern has to start at the row the cut begins on: a piece at y 100 with a 2-row
        // pattern, cut at y 105, starts at row 5 % 2 = 1.
        const QPoint from(part.x() - piece.pixels.x(), (part.y() - piece.pixels.y()) % rows);
        if (piece.pixels.height() == rows)
            painter.drawPixmap(part.topLeft(), piece.pattern, QRect(from, part.size()));
        else
            painter.drawTiledPixmap(part, piece.pattern, from);
    }
    if (scaled) painter.restore();
}

}  // namespace vq
