// An icon read on first use: nothing is read until a picture, a size or a
// paint is asked for, it is read once however often it is asked, and what it
// gives is what the icon it stands for gives.

#include "platform/deferred_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

using namespace vq;

namespace {

QIcon twoSizes() {
    QIcon icon;
    for (const auto& [side, colour] : {std::pair{16, Qt::red}, std::pair{32, Qt::blue}}) {
        QPixmap picture(side, side);
        picture.fill(colour);
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace

class TestDeferredIcon : public QObject {
    Q_OBJECT
private slots:
    void readOnceWhenFirstAskedAndTheSameAsTheIcon();
};

void TestDeferredIcon::readOnceWhenFirstAskedAndTheSameAsTheIcon() {
    int reads = 0;
    const QIcon icon = deferredIcon([&reads] {
        ++reads;
        return twoSizes();
    });
    const QIcon copy = icon;
    QVERIFY(!icon.isNull());
    QCOMPARE(reads, 0);

    const QIcon made = twoSizes();
    QCOMPARE(icon.availableSizes(), made.availableSizes());
    QCOMPARE(reads, 1);
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(24, 24)}) {
        QCOMPARE(icon.actualSize(size), made.actualSize(size));
        QCOMPARE(icon.pixmap(size).toImage(), made.pixmap(size).toImage());
    }
    const auto paintedBy = [](const QIcon& source) {
        QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        source.paint(&painter, QRect(2, 3, 36, 24));
        return picture;
    };
    QCOMPARE(paintedBy(icon), paintedBy(made));
    // A copy handed on before the first read shares it.
    QCOMPARE(copy.pixmap(QSize(16, 16)).toImage(), made.pixmap(QSize(16, 16)).toImage());
    QCOMPARE(reads, 1);
}

QTEST_MAIN(TestDeferredIcon)
#include "test_deferred_icon.moc"
