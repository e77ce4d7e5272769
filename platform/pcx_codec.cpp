/*
 * Turns a picture into the bytes of a PCX file and back, wholly in memory. Reading runs in a fixed
 * order: the header is checked and reduced to a Header, the runs are unpacked into one buffer of
 * raw lines, a palette is built, and each pixel is then looked up in the two. The later steps
 * index the buffers without bounds checks of their own, relying on the limits enforced while the
 * header was read. Writing produces one form, three 8-bit planes per line in runs. Input that is
 * refused is reported by throwing a Failure.
 */
#include "platform/pcx_codec.h"

#include "platform/failure.h"

#include <QVector>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vq::pcx {
namespace {

const QString kSource = QStringLiteral("PCX");

constexpr int kHeaderSize = 128;
constexpr uchar kManufacturer = 0x0A;
constexpr uchar kVersion = 5;  // the version that may carry a 256-colour palette
// The two top bits mark a count byte and the six below them hold the count, so kMaxRun serves both
// as the longest run and as the mask that extracts it.
constexpr uchar kRunMark = 0xC0;
constexpr int kMaxRun = 63;
constexpr int kPaletteSize = 769;  // 0x0C, then 256 RGB entries
constexpr uchar kPaletteMark = 0x0C;
constexpr int kMaxSide = 0xFFFF;
// A run of two bytes stands for at most 63, so no file fills more than this per byte it holds.
constexpr qint64 kMaxExpansion = 32;

[[noreturn]] void fail(const QString& what) {
    throw Failure(kSource, what);
}

// Low byte first: 0x80 0x02 gives 640. The casts keep a byte above 0x7F from being sign-extended
// where char is signed.
quint16 word(const QByteArray& bytes, int at) {
    return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8);
}

void putWord(QByteArray& bytes, int at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// Appends one plane as runs, without any state carried to the next call. A hundred bytes of 0x05
// become FF 05 E5 05, runs of 63 and 37; a single 0x05 is written as it is, a single 0xC8 as C1
// C8.
void encodePlane(const std::vector<uchar>& plane, QByteArray& out) {
    const std::size_t n = plane.size();
    for (std::size_t i = 0; i < n;) {
        const uchar value = plane[i];
        std::size_t run = 1;
        while (i + run < n && run < kMaxRun && plane[i + run] == value) ++run;
        // A lone byte with both top bits set would read as a count: it goes as a run of one.
        if (run > 1 || value >= kRunMark) out.append(char(kRunMark | run));
        out.append(char(value));
        i += run;
    }
}

// How a pixel's bits lie in a scan line; readHeader chooses the value and pixelAt acts on it.
enum class Layout { Rgb, Palette256, Packed, Planar };

struct Header {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int planes = 0;
    int bytesPerLine = 0;
    bool compressed = true;
    Layout layout = Layout::Rgb;
};

Header readHeader(const QByteArray& bytes) {
    // The fixed offsets read below, and the 16 colours paletteOf takes from the header, all rely
    // on this length.
    if (bytes.size() < kHeaderSize) fail(QStringLiteral("The file is shorter than a PCX header"));
    if (uchar(bytes[0]) != kManufacturer) fail(QStringLiteral("The file is not a PCX picture"));
    Header h;
    if (uchar(bytes[2]) > 1) fail(QStringLiteral("Unknown PCX encoding %1").arg(uchar(bytes[2])));
    h.compressed = bytes[2] == 1;
    h.bitsPerPixel = uchar(bytes[3]);
    h.planes = uchar(bytes[65]);
    h.bytesPerLine = word(bytes, 66);
    const int xMin = word(bytes, 4), yMin = word(bytes, 6), xMax = word(bytes, 8), yMax = word(bytes, 10);
    if (xMax < xMin || yMax < yMin)
        fail(QStringLiteral("The PCX picture's window %1,%2 to %3,%4 is empty")
                 .arg(xMin)
                 .arg(yMin)
                 .arg(xMax)
                 .arg(yMax));
    // Both corners belong to the picture, so a window from 0 to 639 is 640 pixels wide.
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;

    const int bpp = h.bitsPerPixel;
    if (bpp == 8 && (h.planes == 3 || h.planes == 4))
        h.layout = Layout::Rgb;
    else if (bpp == 8 && h.planes == 1)
        h.layout = Layout::Palette256;
    else if ((bpp == 1 || bpp == 2 || bpp == 4) && h.planes == 1)
        h.layout = Layout::Packed;
    else if (bpp == 1 && h.planes >= 2 && h.planes <= 4)
        h.layout = Layout::Planar;
    else
        fail(QStringLiteral("PCX pictures of %1 bits per pixel in %2 planes are not supported")
                 .arg(bpp)
                 .arg(h.planes));
    // The line length is that of one plane, so the plane count plays no part. Ten pixels of 1 bit
    // need 2 bytes; with 1 byte, 8 < 10 and the file is refused. This keeps pixelAt inside the
    // line.
    if (qint64(h.bytesPerLine) * 8 < qint64(h.width) * bpp)
        fail(QStringLiteral("A PCX line of %1 bytes cannot hold %2 pixels").arg(h.bytesPerLine).arg(h.width));
    // Checked before anything is allocated: the header alone may ask for 17 GB.
    if (qint64(h.width) * h.height > kMaxPixels)
        fail(QStringLiteral("A %1 x %2 PCX picture has more than %3 pixels")
                 .arg(h.width)
                 .arg(h.height)
                 .arg(kMaxPixels));
    // Four planes of 8 bits are the most a pixel takes; longer lines are padding no picture needs.
    if (qint64(h.planes) * h.bytesPerLine * h.height > kMaxPixels * 4)
        fail(QStringLiteral("PCX lines of %1 bytes are too long for a %2 x %3 picture")
                 .arg(h.bytesPerLine)
                 .arg(h.width)
                 .arg(h.height));
    return h;
}

// The planes of every scan line, one after the other, as the file's runs give them.
std::vector<uchar> readScanLines(const QByteArray& bytes, const Header& h) {
    const qint64 lineBytes = qint64(h.planes) * h.bytesPerLine;
    const qint64 total = lineBytes * h.height;
    const qint64 available = bytes.size() - kHeaderSize;
    if (total > available * (h.compressed ? kMaxExpansion : 1))
        fail(QStringLiteral("The PCX file is too short for a %1 x %2 picture").arg(h.width).arg(h.height));
    std::vector<uchar> raw(static_cast<std::size_t>(total));
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    qint64 at = kHeaderSize;
    std::size_t out = 0;
    while (out < raw.size()) {
        if (at >= bytes.size()) fail(QStringLiteral("The PCX picture's data ends early"));
        const uchar c = in[at++];
        // In an uncompressed file, bytes of 0xC0 and above are plain data.
        if (h.compressed && (c & kRunMark) == kRunMark) {
            if (at >= bytes.size()) fail(QStringLiteral("The PCX picture's data ends early"));
            // The value byte is consumed even when the count is 0, which adds nothing to the
            // output. Runs are not tied to line ends here: one may carry on into the next plane or
            // line.
            const uchar value = in[at++];
            // A run past the last line is cut there.
            for (int n = c & kMaxRun; n > 0 && out < raw.size(); --n) raw[out++] = value;
        } else {
            raw[out++] = c;
        }
    }
    return raw;
}

// The colours of the header (16 entries) or of the file's end (256); an
// 8-bit picture without one is grey, a monochrome one without one black and white.
QVector<QRgb> paletteOf(const QByteArray& bytes, const Header& h) {
    QVector<QRgb> palette;
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    if (h.layout == Layout::Palette256) {
        // The palette is found by counting back from the end of the file, and must not reach into
        // the header.
        const qint64 at = bytes.size() - kPaletteSize;
        const bool present = at >= kHeaderSize && in[at] == kPaletteMark;
        for (int i = 0; i < 256; ++i)
            palette.append(present ? qRgb(in[at + 1 + 3 * i], in[at + 2 + 3 * i], in[at + 3 + 3 * i])
                                   : qRgb(i, i, i));
        return palette;
    }
    // Sixteen entries are filled whatever the depth, so any index of up to 4 bits is in range.
    for (int i = 0; i < 16; ++i) palette.append(qRgb(in[16 + 3 * i], in[17 + 3 * i], in[18 + 3 * i]));
    // Two equal entries would paint the whole picture in one colour.
    if (h.bitsPerPixel * h.planes == 1 && palette[0] == palette[1]) {
        palette[0] = qRgb(0, 0, 0);
        palette[1] = qRgb(255, 255, 255);
    }
    return palette;
}

// `line` must point at the first plane of a scan line, and x must be below the width.
QRgb pixelAt(const uchar* line, const Header& h, const QVector<QRgb>& palette, int x) {
    const int bpl = h.bytesPerLine;
    switch (h.layout) {
        case Layout::Rgb:
            // The planes follow one another at a distance of bytesPerLine; a fourth one is
            // ignored.
            return qRgb(line[x], line[bpl + x], line[2 * bpl + x]);
        case Layout::Palette256:
            return palette[line[x]];
        case Layout::Packed: {
            // The leftmost pixel sits in the highest bits. At 2 bits per pixel, x = 5 starts at
            // bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 3.
            const int bit = x * h.bitsPerPixel;
            const int shift = 8 - h.bitsPerPixel - bit % 8;
            return palette[(line[bit / 8] >> shift) & ((1 << h.bitsPerPixel) - 1)];
        }
        case Layout::Planar: {
            int index = 0;
            // Each plane gives one bit of the index, plane 0 the lowest. For x = 10 it is bit 5 of
            // byte 1; set in planes 0 and 2 only, it gives index 5.
            for (int p = 0; p < h.planes; ++p) index |= ((line[p * bpl + x / 8] >> (7 - x % 8)) & 1) << p;
            return palette[index];
        }
    }
    return 0;
}

}  // namespace

QByteArray encode(const QImage& image) {
    if (image.isNull()) fail(QStringLiteral("There is no picture to write"));
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        fail(QStringLiteral("A %1 x %2 picture is too large for PCX").arg(image.width()).arg(image.height()));
    // One 32-bit value per pixel, whatever the source format, is what the QRgb access and shifts
    // below need.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    const int bytesPerLine = w + (w & 1);  // every plane's line has an even length

    // The zero fill also sets the window's upper left corner to 0,0, so the last column and row
    // are the sizes less one.
    QByteArray out(kHeaderSize, '\0');
    out[0] = char(kManufacturer);
    out[1] = char(kVersion);
    out[2] = 1;  // run-length encoded
    out[3] = 8;
    putWord(out, 8, w - 1);
    putWord(out, 10, h - 1);
    // Dots per metre become dots per inch: 3780 * 0.0254 = 96.01, stored as 96. A picture without
    // a resolution gets 96 too.
    const int dpiX = rgb.dotsPerMeterX() > 0 ? qRound(rgb.dotsPerMeterX() * 0.0254) : 96;
    const int dpiY = rgb.dotsPerMeterY() > 0 ? qRound(rgb.dotsPerMeterY() * 0.0254) : 96;
    putWord(out, 12, std::min(dpiX, kMaxSide));
    putWord(out, 14, std::min(dpiY, kMaxSide));
    out[65] = 3;
    putWord(out, 66, bytesPerLine);
    putWord(out, 68, 1);  // colour
    out.reserve(kHeaderSize + h * 3 * bytesPerLine);

    // Reused for every plane. With an odd width the last byte is never written and stays 0 as
    // padding.
    std::vector<uchar> plane(std::size_t(bytesPerLine), 0);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (const int shift : {16, 8, 0}) {  // red, green, blue
            for (int x = 0; x < w; ++x) plane[std::size_t(x)] = uchar(line[x] >> shift);
            encodePlane(plane, out);
        }
    }
    return out;
}

QImage decode(const QByteArray& bytes) {
    const Header h = readHeader(bytes);
    const std::vector<uchar> raw = readScanLines(bytes, h);
    const QVector<QRgb> palette = paletteOf(bytes, h);
    QImage image(h.width, h.height, QImage::Format_RGB32);
    if (image.isNull())
        fail(QStringLiteral("A %1 x %2 picture does not fit in memory").arg(h.width).arg(h.height));
    // The stride covers all planes of a line, the same layout readScanLines filled.
    const std::size_t lineBytes = std::size_t(h.planes) * std::size_t(h.bytesPerLine);
    for (int y = 0; y < h.height; ++y) {
        const uchar* line = raw.data() + std::size_t(y) * lineBytes;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < h.width; ++x) dst[x] = pixelAt(line, h, palette, x);
    }
    return image;
}

}  // namespace vq::pcx
