// A packed picture draws back exactly what its image would, whatever the
// picture, and keeps little of a graticule or of a sparse transparent one.

#include "platform/packed_picture.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using vq::PackedPicture;

namespace {

// Background, a frame, dotted vertical lines and a few dotted rows, as a graticule is drawn.
QImage graticule(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(28, 30, 34));
    QPainter p(&image);
    // The inset is 20 pixels left and right and 10 above and below, so at 640 x 400 the dark area
    // covers x 20 to 619 and y 10 to 389.
    p.fillRect(QRect(QPoint(20, 10), size - QSize(40, 20)), QColor(4, 10, 8));
    p.setPen(QPen(QColor(95, 105, 100), 1, Qt::DotLine));
    for (int x = 20; x < size.width() - 20; x += 57) p.drawLine(x, 10, x, size.height() - 11);
    for (int y = 10; y < size.height() - 10; y += 43) p.drawLine(20, y, size.width() - 21, y);
    p.setPen(QColor(150, 160, 155));
    // An outline one pixel wide reaches one pixel past its rectangle's width and height. Taking
    // off 41 and 21 instead of 40 and 20 keeps it on the last column and row of the dark area.
    p.drawRect(QRect(QPoint(20, 10), size - QSize(41, 21)));
    return image;
}

QImage noise(QSize size, QImage::Format format) {
    QImage image(size, format);
    // The fixed seed gives the same pixels in every run, so a mismatch can be repeated. Alpha is
    // forced to 255 below, so the premultiplied format holds the same colours as the opaque one.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// Axes along the edges, a caption, a dashed line and a dot, on transparent.
QImage sparse(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 160, 155));
    p.drawLine(20, 10, 20, size.height() - 11);
    p.drawLine(20, size.height() - 11, size.width() - 21, size.height() - 11);
    p.setPen(QPen(QColor(255, 110, 110), 1, Qt::DashLine));
    p.drawLine(size.width() / 3, 0, size.width() / 3, size.height());
    p.drawText(QPoint(size.width() / 2, size.height() - 2), QStringLiteral("Time 1.00 ms/div"));
    // With alpha 40 of 255 this pixel changes the canvas only slightly, but it must still be kept.
    // Treating nearly transparent as empty would fail the comparison over the whole picture.
    p.fillRect(QRect(size.width() - 1, 0, 1, 1), QColor(0, 0, 255, 40));  // a faint corner pixel
    return image;
}

// What `picture` draws inside `area` over a canvas, against the image drawn the same way.
QPair<QImage, QImage> drawnBoth(const QImage& image, const PackedPicture& picture, const QRect& area) {
    const double r = image.devicePixelRatio();
    // The canvases have as many device pixels as the image. With the ratio set on them too, the
    // painters work in logical units and each image pixel lands on one canvas pixel.
    QImage expected(image.size(), QImage::Format_RGB32), actual(image.size(), QImage::Format_RGB32);
    for (QImage* canvas : {&expected, &actual}) {
        // Both canvases start in the same strong colour, so a pixel that is left out, or a
        // transparent one painted opaque, differs from the expected picture.
        canvas->fill(QColor(200, 40, 120));
        canvas->setDevicePixelRatio(r);
    }
    {
        QPainter p(&expected);
        p.setClipRect(area);
        p.drawImage(QPointF(0, 0), image);
    }
    {
        QPainter p(&actual);
        // The same clip is set on both painters, so the comparison is about what appears inside
        // the area.
        p.setClipRect(area);
        picture.draw(p, area);
    }
    return {expected, actual};
}

}  // namespace

class TestPackedPicture : public QObject {
    Q_OBJECT
private slots:
    // Each row picks the packing with `tiles` and sets a limit on the memory kept, as a fraction
    // of the image's own size. Opaque pictures go through fromRows, those with transparency
    // through fromTiles.
    void drawsBackWhatTheImageDraws_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("tiles");
        QTest::addColumn<double>("mostKept");  // of the image's bytes
        QTest::newRow("graticule") << graticule({640, 400}) << false << 0.15;
        QTest::newRow("graticule off the grid") << graticule({517, 299}) << false << 0.15;
        // The image takes 3 x 1200 = 3600 bytes and the limit of 0.34 allows 1224, so there is
        // room for one stored row but not for two.
        QImage plain(300, 3, QImage::Format_RGB32);
        plain.fill(QColor(28, 30, 34));
        QTest::newRow("rows of one colour") << plain << false << 0.34;
        QTest::newRow("no row repeats") << noise({97, 61}, QImage::Format_RGB32) << false << 1.0;
        QTest::newRow("one pixel") << noise({1, 1}, QImage::Format_RGB32) << false << 1.0;
        QTest::newRow("axes and a cursor") << sparse({640, 400}) << true << 0.5;
        QTest::newRow("axes off the grid") << sparse({517, 299}) << true << 0.6;
        QTest::newRow("all drawn") << noise({70, 40}, QImage::Format_ARGB32_Premultiplied) << true << 1.0;
        QImage nothing(64, 64, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        // A limit of 0.0 means that a fully transparent picture may not keep a single byte.
        QTest::newRow("nothing drawn") << nothing << true << 0.0;
        QImage doubled = graticule({640, 400});
        doubled.setDevicePixelRatio(2);
        QTest::newRow("graticule at twice the pixels") << doubled << false << 0.15;
        QImage sparseDoubled = sparse({640, 400});
        sparseDoubled.setDevicePixelRatio(2);
        QTest::newRow("axes at twice the pixels") << sparseDoubled << true << 0.5;
        QImage graticuleAndAHalf = graticule({600, 390});
        // 600 x 390 divides evenly by 1.5, giving 400 x 260 logical units.
        graticuleAndAHalf.setDevicePixelRatio(1.5);
        QTest::newRow("graticule at one and a half") << graticuleAndAHalf << false << 0.15;
        QImage sparseAndAHalf = sparse({600, 390});
        sparseAndAHalf.setDevicePixelRatio(1.5);
        QTest::newRow("axes at one and a half") << sparseAndAHalf << true << 0.5;
    }

    void drawsBackWhatTheImageDraws() {
        QFETCH(QImage, image);
        QFETCH(bool, tiles);
        QFETCH(double, mostKept);
        const PackedPicture picture =
            tiles ? PackedPicture::fromTiles(image) : PackedPicture::fromRows(image);
        QVERIFY2(picture.bytes() <= mostKept * image.sizeInBytes(),
                 qPrintable(QStringLiteral("%1 of %2 bytes").arg(picture.bytes()).arg(image.sizeInBytes())));
        const QSize logical = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
        // The whole picture, a piece starting off any round position, and the bottom right corner.
        // At a ratio of 1.5 the piece starts at device pixel 19.5, 7.5, so its edges cut through
        // pixels. For the 1 x 1 picture the piece is empty, and the corner starts at -6, -8 and
        // still covers the only pixel.
        const QRect areas[] = {QRect(QPoint(0, 0), logical),
                               QRect(13, 5, logical.width() / 2, logical.height() / 3),
                               QRect(logical.width() - 7, logical.height() - 9, 7, 9)};
        for (const QRect& area : areas) {
            const auto [expected, actual] = drawnBoth(image, picture, area);
            QCOMPARE(actual, expected);
        }
    }
};

QTEST_MAIN(TestPackedPicture)
#include "test_packed_picture.moc"
