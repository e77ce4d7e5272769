// The PCX codec against netpbm's independent reader and writer, on a picture
// of the real graph and on pictures made to hit the encoding's corners.

#include "picture_fixtures.h"
#include "platform/failure.h"
#include "platform/pcx_codec.h"

#include <QtTest>

using namespace vq;

namespace {

// Every byte value in every plane, long runs, lone bytes that look like counts.
QImage corners() {
    QImage image(257, 4, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        const int v = x % 256;
        image.setPixel(x, 0, qRgb(v, 255 - v, (v * 7) % 256));
        image.setPixel(x, 1, qRgb(0xC8, 0xC8, 0x10));  // one run longer than 63
        image.setPixel(x, 2, x % 2 ? qRgb(0xC0, 0xFF, 0x3F) : qRgb(0xFF, 0xC0, 0x40));  // no runs at all
        image.setPixel(x, 3, qRgb(x < 64 ? 0xC1 : 0x01, x < 63 ? 0 : 0xFF, 0xFF));      // runs of 63 and 64
    }
    return image;
}

// A picture of `count` colours in bands, for the palette forms of ppmtopcx.
QImage bands(int count, const QSize& size = QSize(37, 9)) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int c = (x + y * size.width()) % count;
            image.setPixel(x, y, qRgb((c * 37) % 256, (c * 91 + 17) % 256, 255 - (c * 53) % 256));
        }
    return image;
}

// A header by hand, for files no writer makes.
QByteArray header(int bitsPerPixel, int planes, int width, int height, int bytesPerLine, int encoding = 1) {
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = char(encoding);
    h[3] = char(bitsPerPixel);
    h[8] = char((width - 1) & 0xFF);
    h[9] = char(((width - 1) >> 8) & 0xFF);
    h[10] = char((height - 1) & 0xFF);
    h[11] = char(((height - 1) >> 8) & 0xFF);
    h[65] = char(planes);
    h[66] = char(bytesPerLine & 0xFF);
    h[67] = char((bytesPerLine >> 8) & 0xFF);
    return h;
}

}  // namespace

class TestPcx : public QObject {
    Q_OBJECT
private slots:
    void encodedPicturesReadBackInPcxtoppm_data();
    void encodedPicturesReadBackInPcxtoppm();
    void decodesWhatPpmtopcxWrites_data();
    void decodesWhatPpmtopcxWrites();
    void runsPastTheLastLineAreCut();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
};

void TestPcx::encodedPicturesReadBackInPcxtoppm_data() {
    QTest::addColumn<QImage>("picture");
    // An odd width: every plane's line is padded to an even length.
    QTest::newRow("graph 641 x 421") << test::graphPicture(QSize(641, 421));
    QTest::newRow("graph 800 x 500") << test::graphPicture(QSize(800, 500));
    QTest::newRow("corners") << corners();
    QTest::newRow("one pixel") << QImage(1, 1, QImage::Format_RGB32).copy();
}

void TestPcx::encodedPicturesReadBackInPcxtoppm() {
    QFETCH(QImage, picture);
    if (picture.width() == 1) picture.setPixel(0, 0, qRgb(0xC3, 7, 0xFE));
    const QByteArray pcx = pcx::encode(picture);
    QCOMPARE(quint8(pcx[0]), quint8(0x0A));
    QCOMPARE(quint8(pcx[3]), quint8(8));
    QCOMPARE(quint8(pcx[65]), quint8(3));
    // Readers that follow the format's rule expect every plane's line to have an even length.
    const int bytesPerLine = quint8(pcx[66]) | quint8(pcx[67]) << 8;
    QCOMPARE(bytesPerLine, picture.width() + picture.width() % 2);

    bool ok = false;
    const QImage read = test::fromPpm(test::runNetpbm(QStringLiteral("pcxtoppm"), {}, pcx, &ok));
    QVERIFY(ok);
    QCOMPARE(read.size(), picture.size());
    QCOMPARE(read, picture);
    QCOMPARE(pcx::decode(pcx), picture);
    // The graph's large even areas shrink under run-length encoding.
    if (picture.width() > 600) QVERIFY(pcx.size() < picture.width() * picture.height() * 3 / 4);
}

void TestPcx::decodesWhatPpmtopcxWrites_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<int>("planes");
    const QImage graph = test::graphPicture(QSize(641, 421));
    QTest::newRow("graph, 24 bits") << graph << QStringList{"-24bit"} << 8 << 3;
    QTest::newRow("200 colours, palette at the end") << bands(200, {61, 13}) << QStringList{} << 8 << 1;
    QTest::newRow("16 colours, 4 planes") << bands(16) << QStringList{} << 1 << 4;
    QTest::newRow("16 colours, packed") << bands(16) << QStringList{"-packed"} << 4 << 1;
    QTest::newRow("4 colours, 2 planes") << bands(4) << QStringList{} << 1 << 2;
    QTest::newRow("4 colours, packed") << bands(4) << QStringList{"-packed"} << 2 << 1;
    QTest::newRow("2 colours") << bands(2) << QStringList{} << 1 << 1;
    QTest::newRow("3 colours, forced 8 bits") << bands(3) << QStringList{"-8bit"} << 8 << 1;
}

void TestPcx::decodesWhatPpmtopcxWrites() {
    QFETCH(QImage, picture);
    QFETCH(QStringList, options);
    QFETCH(int, bitsPerPixel);
    QFETCH(int, planes);
    bool ok = false;
    const QByteArray pcx = test::runNetpbm(QStringLiteral("ppmtopcx"), options, test::toPpm(picture), &ok);
    QVERIFY(ok);
    // The form the row means to exercise is the one written.
    QCOMPARE(int(quint8(pcx[3])), bitsPerPixel);
    QCOMPARE(int(quint8(pcx[65])), planes);
    QCOMPARE(pcx::decode(pcx), picture);
}

void TestPcx::runsPastTheLastLineAreCut() {
    // A 3 x 1 picture in one plane whose last run claims 63 bytes.
    QByteArray file = header(8, 1, 3, 1, 4);
    file.append("\x05\xFF\x09", 3);
    file.append(char(0xC1));
    file.append(char(0x05));
    const QImage picture = pcx::decode(file);
    QCOMPARE(picture.size(), QSize(3, 1));
    QCOMPARE(picture.pixel(0, 0), qRgb(5, 5, 5));  // no palette: grey levels
    QCOMPARE(picture.pixel(2, 0), qRgb(9, 9, 9));
}

void TestPcx::damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = pcx::encode(corners());
    QByteArray otherMaker = good;
    otherMaker[0] = 0x0B;
    QByteArray unknownEncoding = good;
    unknownEncoding[2] = 2;
    QByteArray emptyWindow = header(8, 3, 2, 2, 2);
    emptyWindow[4] = 5;  // xMin beyond xMax
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("header cut short") << good.left(127);
    QTest::newRow("another maker") << otherMaker;
    QTest::newRow("unknown encoding") << unknownEncoding;
    QTest::newRow("empty window") << emptyWindow + QByteArray(12, '\0');
    QTest::newRow("8 bits in 2 planes") << header(8, 2, 4, 4, 4) + QByteArray(64, '\0');
    QTest::newRow("line too short for the width") << header(8, 3, 10, 1, 8) + QByteArray(30, '\0');
    QTest::newRow("data cut short") << good.left(good.size() - 40);
    QTest::newRow("run count without its value") << header(8, 1, 2, 1, 2) + QByteArray(1, char(0xC2));
    QTest::newRow("65535 x 65535 from a few bytes")
        << header(8, 3, 65535, 65535, 65536 - 2) + QByteArray(200, char(0xFF));
}

void TestPcx::damagedFilesAreRefused() {
    QFETCH(QByteArray, file);
    try {
        pcx::decode(file);
        QFAIL("a damaged file was decoded");
    } catch (const Failure& failure) {
        QCOMPARE(failure.source(), QStringLiteral("PCX"));
        QVERIFY(!failure.description().isEmpty());
    }
}

QTEST_MAIN(TestPcx)
#include "test_pcx.moc"
