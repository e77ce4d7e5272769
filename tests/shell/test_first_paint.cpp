// Work put off until a window's first paint runs once, after that paint, and
// never for a window that goes before it is painted.

#include "shell/first_paint.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

class TestFirstPaint : public QObject {
    Q_OBJECT
private slots:
    void runsOnceAfterTheFirstPaint();
    void windowGoneBeforeItsPaint();
};

void TestFirstPaint::runsOnceAfterTheFirstPaint() {
    CountingWidget window;
    window.resize(120, 80);
    int calls = 0;
    int paintsBefore = -1;
    vq::afterFirstPaint(window, [&] {
        ++calls;
        paintsBefore = window.paints;
    });
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);  // nothing before the window is painted

    window.show();
    QTRY_COMPARE(calls, 1);
    QVERIFY(paintsBefore >= 1);

    window.repaint();
    window.update();
    QTRY_VERIFY(window.paints > paintsBefore);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void TestFirstPaint::windowGoneBeforeItsPaint() {
    bool ran = false;
    auto* window = new CountingWidget;
    QPointer<QObject> watch;
    vq::afterFirstPaint(*window, [&ran] { ran = true; });
    QCOMPARE(window->children().size(), 1);
    watch = window->children().first();
    delete window;
    QVERIFY(watch.isNull());
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

QTEST_MAIN(TestFirstPaint)
#include "test_first_paint.moc"
