// The program's icon: the committed PNGs are the hand-drawn SVG rendered by
// the project's generator, and the program carries every size in its windows.

#include "desktop_support.h"
#include "shell/program_icon.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq::test;

namespace {

QString committedPng(int size) {
    return QStringLiteral(VQ_ICON_DIR "/vq410-%1.png").arg(size);
}

// The largest difference of any channel of any pixel, or -1 when the sizes differ.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

}  // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void pngsAreRenderedFromTheSvg();
    void programCarriesEverySize();
};

void TestIcons::pngsAreRenderedFromTheSvg() {
#ifndef VQ_ICON_TOOL
    QSKIP("the icon generator needs Qt SVG (qt6-svg-dev, scripts/install-deps)");
#else
    QTemporaryDir out;
    const Run render =
        run(QStringLiteral(VQ_ICON_TOOL), {QStringLiteral(VQ_ICON_DIR "/vq410.svg"), out.path()});
    QVERIFY2(render.ok(), render.report().constData());
    for (const int size : iconSizes()) {
        const QImage rendered(out.filePath(QStringLiteral("vq410-%1.png").arg(size)));
        const QImage committed(committedPng(size));
        QCOMPARE(committed.size(), QSize(size, size));
        // An SVG changed without scripts/make-icons leaves the PNGs behind.
        const int difference = largestDifference(rendered, committed);
        QVERIFY2(
            difference >= 0 && difference <= 2,
            qPrintable(
                QStringLiteral("%1 px differs by %2: run scripts/make-icons").arg(size).arg(difference)));
    }
#endif
}

void TestIcons::programCarriesEverySize() {
    QCOMPARE(vq::programIconSizes(), iconSizes());
    const QIcon icon = vq::programIcon();
    for (const int size : iconSizes()) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        // A pixmap holds premultiplied pixels; the way back to plain alpha
        // rounds by one step on some processors (Qt picks its SIMD path at run
        // time), so one step is the same picture.
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        const int difference = largestDifference(shown, QImage(committedPng(size)));
        QVERIFY2(difference >= 0 && difference <= 1,
                 qPrintable(QStringLiteral("%1 px differs by %2").arg(size).arg(difference)));
    }
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
