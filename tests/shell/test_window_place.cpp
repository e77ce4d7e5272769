// The main window's size, place and enlarged view come back at the next
// start, from the per-user settings, and within the screen.

#include "platform/user_settings.h"
#include "shell/enlarged_view.h"
#include "shell/frm_dso.h"
#include "shell/window_place.h"
#include "test_program_folder.h"

#include <QScreen>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;

// Checks the fitting arithmetic on plain rectangles first, then the whole round trip through real
// main windows. The windows share nothing but the stored settings: closing one writes its place,
// and constructing the next reads it back. Each round trip therefore needs a close, or a direct
// store, before the next window is built.
class TestWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void fittedIntoTheScreen_data();
    void fittedIntoTheScreen();
    void sizePlaceAndEnlargedViewComeBack();
    void aPlaceLargerThanTheScreenIsClamped();
};

void TestWindowPlace::fittedIntoTheScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("inside stays") << QRect(10, 20, 800, 500) << QRect(10, 20, 800, 500);
    QTest::newRow("taller than the screen") << QRect(0, 0, 1024, 620) << QRect(0, 0, 1024, 600);
    // The size is cut to the screen's 1024 x 600 first, which leaves 0,0 as the only corner that
    // fits.
    QTest::newRow("larger and off to the left") << QRect(-300, -40, 2000, 1500) << QRect(0, 0, 1024, 600);
    // The size is kept and the corner moves: 900 + 400 passes 1024, so x becomes 1024 - 400 = 624,
    // and likewise y becomes 600 - 300 = 300.
    QTest::newRow("off the bottom right") << QRect(900, 500, 400, 300) << QRect(624, 300, 400, 300);
    // Only x moves, to 1024 - 500 = 524; y stays, as 50 + 400 is within 600.
    QTest::newRow("left on a screen now gone") << QRect(1100, 50, 500, 400) << QRect(524, 50, 500, 400);
}

void TestWindowPlace::fittedIntoTheScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, fitted);
    QCOMPARE(fittedInto(frame, QRect(0, 0, 1024, 600)), fitted);
}

void TestWindowPlace::sizePlaceAndEnlargedViewComeBack() {
    ProgramFolder folder;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the screen at a small offset lies inside it, so clamping has no reason to alter it.
    const QRect chosen(available.left() + 30, available.top() + 20, available.width() / 2,
                       available.height() / 2);
    {
        FrmDSO w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setGeometry(chosen);
        // The window system may apply a new geometry late, so wait for it before closing stores
        // it.
        QTRY_COMPARE(w.geometry(), chosen);
        w.enlargedView().enlarge();
        QVERIFY(w.close());
    }
    // Beside the other per-user settings, not in the program folder's setup.
    QVERIFY(
        userSettingsPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vq410/")));
    QVERIFY(QFile::exists(userSettingsPath()));
    QVERIFY(!folder.read(QStringLiteral("default.dso")).contains("geometry"));

    FrmDSO again;
    // Compared before show() as well as after, since the constructor alone must restore the place
    // and showing must not shift it.
    QCOMPARE(again.geometry(), chosen);
    QVERIFY(again.enlargedView().isEnlarged());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), chosen);
    // Put back, and closed so, the next start shows everything again.
    again.enlargedView().restore();
    QVERIFY(again.close());
    FrmDSO third;
    QVERIFY(!third.enlargedView().isEnlarged());
}

void TestWindowPlace::aPlaceLargerThanTheScreenIsClamped() {
    ProgramFolder folder;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget large;
    // The right edge ends 620 pixels past the screen (700 - 80) and the bottom 350 past it (400 -
    // 50).
    large.setGeometry(available.left() - 80, available.top() - 50, available.width() + 700,
                      available.height() + 400);
    QVERIFY(storeWindowPlace({large.saveGeometry(), false}).isEmpty());

    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The frame includes the title bar and borders, which may be known only some time after the
    // window appears, hence the retry.
    QTRY_VERIFY2(available.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3 x %4")
                                                                       .arg(w.frameGeometry().x())
                                                                       .arg(w.frameGeometry().y())
                                                                       .arg(w.frameGeometry().width())
                                                                       .arg(w.frameGeometry().height())));
}

QTEST_MAIN(TestWindowPlace)
#include "test_window_place.moc"
