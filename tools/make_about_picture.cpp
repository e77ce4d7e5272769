// Draws the about box picture: the instrument's name above a stylised screen
// with a graticule, a sine on channel 1 and a square wave on channel 2.
// Usage: vq410-about-picture OUTPUT.jpg

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <numbers>

namespace {

// Paints a 480 by 300 pixel picture in memory and saves it as a JPEG at the path given on the
// command line. One painter works from back to front: panel gradient, titles, graticule, traces
// and finally the labels, so later layers lie over earlier ones. The graticule and the traces both
// take the height of a division from kScreen and kRows, which keeps the curves in step with the
// grid.
constexpr QSize kSize{480, 300};
// Both 400 / 10 and 160 / 4 give 40 pixels, so the divisions are square; changing one side or one
// count alone would stretch them.
constexpr QRect kScreen{40, 104, 400, 160};  // ten divisions by four
constexpr int kDivisions = 10;
constexpr int kRows = 4;
constexpr int kJpegQuality = 92;

const QColor kPanelTop(0x1d, 0x2b, 0x38);
const QColor kPanelBottom(0x0c, 0x13, 0x1a);
const QColor kScreenColour(0x06, 0x0d, 0x0a);
const QColor kGrid(0x2f, 0x5a, 0x46);
const QColor kChannel1(0xf2, 0xd2, 0x3c);
const QColor kChannel2(0x3c, 0xc8, 0xf0);
const QColor kTitle(0xf0, 0xf4, 0xf7);
const QColor kSubtitle(0xa8, 0xb8, 0xc6);

void drawGraticule(QPainter& p) {
    p.fillRect(kScreen, kScreenColour);
    const double dx = kScreen.width() / double(kDivisions);
    const double dy = kScreen.height() / double(kRows);
    p.setPen(QPen(kGrid, 1, Qt::DotLine));
    for (int i = 1; i < kDivisions; ++i)
        p.drawLine(QPointF(kScreen.left() + i * dx, kScreen.top()),
                   QPointF(kScreen.left() + i * dx, kScreen.bottom()));
    for (int j = 1; j < kRows; ++j)
        p.drawLine(QPointF(kScreen.left(), kScreen.top() + j * dy),
                   QPointF(kScreen.right(), kScreen.top() + j * dy));
    // The centre lines carry ticks, as on the instrument's screen.
    p.setPen(QPen(kGrid, 1));
    // The conversion to QRectF gives the exact middle, (240, 184), where the fifth vertical and
    // second horizontal grid lines run. QRect's own center() rounds to (239, 183), which would set
    // the ticks beside those lines.
    const QPointF centre = QRectF(kScreen).center();
    for (double x = kScreen.left(); x <= kScreen.right(); x += dx / 5)
        p.drawLine(QPointF(x, centre.y() - 3), QPointF(x, centre.y() + 3));
    for (double y = kScreen.top(); y <= kScreen.bottom(); y += dy / 5)
        p.drawLine(QPointF(centre.x() - 3, y), QPointF(centre.x() + 3, y));
    p.setPen(QPen(kGrid.lighter(130), 1.5));
    p.drawRect(QRectF(kScreen).adjusted(0.5, 0.5, -0.5, -0.5));
}

// `level(t)` gives the trace in divisions from the centre for t from 0 to 1 across the screen.
template <typename Level>
void drawTrace(QPainter& p, const QColor& colour, Level level) {
    const double dy = kScreen.height() / double(kRows);
    const double centre = QRectF(kScreen).center().y();
    QPainterPath path;
    for (int x = 0; x <= kScreen.width(); ++x) {
        // Pixel rows count downwards, so the level is subtracted: level 1.0 lands one division
        // above the centre, at 184 - 40 = 144.
        const QPointF point(kScreen.left() + x, centre - level(x / double(kScreen.width())) * dy);
        if (x == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    // A faint wide stroke under the line gives the phosphor's glow.
    QColor glow = colour;
    glow.setAlpha(60);
    p.setPen(QPen(glow, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QImage drawPicture() {
    QImage image(kSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, 0, kSize.height());
    panel.setColorAt(0, kPanelTop);
    panel.setColorAt(1, kPanelBottom);
    p.fillRect(image.rect(), panel);

    QFont title(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    p.setFont(title);
    p.setPen(kTitle);
    p.drawText(QRect(0, 14, kSize.width(), 48), Qt::AlignCenter, QStringLiteral("VELNOR"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 12);
    p.setFont(subtitle);
    p.setPen(kSubtitle);
    p.drawText(QRect(0, 62, kSize.width(), 26), Qt::AlignCenter,
               QStringLiteral("VQ-410  Digitizing Storage Oscilloscope"));

    drawGraticule(p);
    // The glow is 5 pixels wide with round caps, so at both ends of a trace it would spill onto
    // the panel without this clip.
    p.setClipRect(kScreen);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    drawTrace(p, kChannel1, [&](double t) { return 1.0 + 0.7 * std::sin(kTwoPi * 2.5 * t); });
    // A square wave whose edges settle, as a real front end draws them.
    drawTrace(p, kChannel2, [&](double t) {
        const double phase = std::fmod(t * 4, 1.0);
        const double edge = phase < 0.5 ? phase : phase - 0.5;
        // Each half period starts at the level where the last one ended and closes in on its new
        // level exponentially. At t = 0 settled is 0 and the trace is at -0.95 - 0.6 = -1.55; five
        // pixels later the phase is 0.05, settled is about 0.95 and the trace has nearly reached
        // -0.35.
        const double settled = 1 - std::exp(-edge * 60);
        return -0.95 + (phase < 0.5 ? 0.6 * (2 * settled - 1) : 0.6 * (1 - 2 * settled));
    });
    // The labels below sit under the screen, so they would be cut away if the clip stayed on.
    p.setClipping(false);

    QFont small(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(small);
    p.setPen(kChannel1);
    p.drawText(QRect(kScreen.left(), kScreen.bottom() + 8, 120, 18), Qt::AlignLeft, QStringLiteral("CH1"));
    p.setPen(kChannel2);
    p.drawText(QRect(kScreen.left() + 44, kScreen.bottom() + 8, 120, 18), Qt::AlignLeft,
               QStringLiteral("CH2"));
    p.setPen(kSubtitle);
    p.drawText(QRect(kScreen.left(), kScreen.bottom() + 8, kScreen.width(), 18), Qt::AlignRight,
               QStringLiteral("PC front end over RS-232"));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // QGuiApplication has already taken Qt's own options, such as -platform offscreen, out of argc
    // and argv, so only the program's arguments are counted here.
    if (argc != 2) {
        err << "usage: vq410-about-picture OUTPUT.jpg\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!drawPicture().save(output, "JPEG", kJpegQuality)) {
        err << "cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
