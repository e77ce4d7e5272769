#pragma once

#include <QPixmap>
#include <QRect>

#include <vector>

class QImage;
class QPainter;

namespace vq {

// The device pixels that `area`, in logical pixels, covers at `devicePixelRatio`.
QRect devicePixels(const QRect& area, double devicePixelRatio);

// A picture kept as the few parts it is made of, and drawn back pixel for
// pixel: a graticule is a handful of distinct rows, each repeated down the
// screen; axes and cursors on a transparent picture touch only its edges
// and a few lines. Either costs a fraction of the whole image's memory,
// and drawing the parts costs no more than copying the whole.
class PackedPicture {
public:
    PackedPicture() = default;

    // Runs of rows that repeat with a short period keep one period each;
    // the rows between are kept as they are.
    static PackedPicture fromRows(const QImage& image);
    // Of a picture with alpha, the 32 x 32 tiles that hold a pixel that is
    // not fully transparent; neighbouring tiles in a row are kept as one.
    static PackedPicture fromTiles(const QImage& image);

    // Bytes of the pixels kept.
    qsizetype bytes() const;

    // Draws what lies inside `area` (in the painter's pixels) as drawing
    // the image at (0, 0) would.
    void draw(QPainter& painter, const QRect& area) const;

private:
    // `pattern` repeats down `pixels`, in device pixels.
    struct Piece {
        QRect pixels;
        QPixmap pattern;
    };

    void add(const QImage& image, const QRect& pixels, int patternRows);

    std::vector<Piece> pieces_;
    double devicePixelRatio_ = 1.0;
};

}  // namespace vq
