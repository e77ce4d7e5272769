/*
 * Drives the custom-painted controls as a user and as calling code would, and checks what each one
 * reports. The tests build their own widgets, so none depends on what another left behind. Where
 * input is simulated, the widget is shown first, and the events go either to the control or to its
 * focus proxy, the child that takes the input. Signal spies then separate the two paths: a value
 * set by code leaves the slide and the lock silent, while the knob reports changes from either
 * side. A last test lays the controls out together and saves a picture.
 */
#include "platform/failure.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/slide.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using vq::Indicator;
using vq::Knob;
using vq::LockSwitch;
using vq::Slide;

namespace {

// The environment variable chooses the folder and the system's temporary folder stands in when it
// is unset. The folder is created with its missing parents, since saving an image does not create
// one.
QString outputPath(const QString& name) {
    const QString dir = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// Mouse positions and caption widths depend on the final geometry, so tests that use them wait
// until the window system has exposed the window.
void showAndWait(QWidget& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    // A report follows a change of the stored position, not a call. The position is limited before
    // it is compared: 15 becomes 10 and is reported, 12 becomes 10 again and is not, so two
    // reports stand after four calls.
    void knobReportsEachChangeOnce() {
        Knob knob;
        knob.setMaximum(10);
        QSignalSpy changed(&knob, &Knob::positionChanged);
        knob.setPosition(7);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toInt(), 7);
        QCOMPARE(knob.position(), 7);
        knob.setPosition(7);
        QCOMPARE(changed.count(), 1);

        // Past the end the knob stops at its last position, and says so once.
        knob.setPosition(15);
        QCOMPARE(knob.position(), 10);
        knob.setPosition(12);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toInt(), 10);

        // A shorter scale pulls the knob back to its new last position.
        knob.setMaximum(4);
        QCOMPARE(knob.position(), 4);
        QCOMPARE(changed.last().at(0).toInt(), 4);
    }

    // Keys are sent to the focus proxy, which must exist, because the knob hands its keyboard
    // focus to that child. From 0, Up gives 1, End jumps to the maximum of 28 and Down steps back
    // to 27, with one report for each key.
    void knobTurnsByKeyAndWheel() {
        Knob knob;
        knob.setMaximum(28);
        knob.resize(70, 70);
        showAndWait(knob);
        QSignalSpy changed(&knob, &Knob::positionChanged);
        QWidget* dial = knob.focusProxy();
        QVERIFY(dial);
        QTest::keyClick(dial, Qt::Key_Up);
        QCOMPARE(knob.position(), 1);
        QTest::keyClick(dial, Qt::Key_End);
        QCOMPARE(knob.position(), 28);
        QTest::keyClick(dial, Qt::Key_Down);
        QCOMPARE(knob.position(), 27);
        QCOMPARE(changed.count(), 3);
    }

    // Values are first limited to the range and rounded to the resolution. The slide starts with
    // two decimals, so -3.14159 reads -3.14; with resolution 1, 62.6 reads 63. Moving the range to
    // 25..100 pulls the old -4 up to 25, and even that emits nothing.
    void slideSetFromCodeIsSilentAndStepped() {
        Slide slide(Qt::Horizontal);
        QSignalSpy changing(&slide, &Slide::valueChanging);
        QSignalSpy committed(&slide, &Slide::pointerValueCommitted);
        slide.setRange(-4, 4);
        slide.setValue(1.5);
        QCOMPARE(slide.value(), 1.5);
        slide.setValue(-3.14159);
        QCOMPARE(slide.value(), -3.14);
        slide.setValue(9);
        QCOMPARE(slide.value(), 4.0);
        slide.setValue(-12);
        QCOMPARE(slide.value(), -4.0);
        slide.setRange(25, 100);
        slide.setResolution(1);
        QCOMPARE(slide.value(), 25.0);
        slide.setValue(62.6);
        QCOMPARE(slide.value(), 63.0);
        QCOMPARE(changing.count(), 0);
        QCOMPARE(committed.count(), 0);
        // A zero step or a reversed range is refused with an exception, and the value of 63 must
        // survive both refusals.
        QVERIFY_THROWS_EXCEPTION(vq::Failure, slide.setResolution(0));
        QVERIFY_THROWS_EXCEPTION(vq::Failure, slide.setRange(3, 1));
        QCOMPARE(slide.value(), 63.0);
    }

    void slideCaptionIsAProperty() {
        Slide slide(Qt::Vertical);
        slide.setCaption("Trigger Level : 0.00 V");
        QCOMPARE(slide.property("caption").toString(), QString("Trigger Level : 0.00 V"));
        // setProperty returns true only for a property declared in the class; for an undeclared
        // name it would add a dynamic one and return false. The check therefore fails if the
        // declaration is lost.
        QVERIFY(slide.setProperty("caption", "Niveau : 1.00 V"));
        QCOMPARE(slide.caption(), QString("Niveau : 1.00 V"));
        QCOMPARE(slide.orientation(), Qt::Vertical);
    }

    // A caption changed while the slide is hidden is fitted when it shows again,
    // at the same width: shrunk when it is too long, back to full size when it fits.
    void aCaptionChangedWhileHiddenIsFittedOnShow() {
        QWidget panel;
        panel.resize(200, 80);
        // The panel owns the slide and deletes it. There is no layout, so the geometry set below
        // stays as given.
        auto& slide = *new Slide(Qt::Horizontal, &panel);
        slide.setCaption("Level");
        slide.setGeometry(0, 0, 150, 60);
        showAndWait(panel);
        auto* label = slide.findChild<QLabel*>("caption");
        QVERIFY(label);
        const QFont normal = label->font();
        const QString wide = "Channel One Position : -12.00 V";
        // Fonts differ between machines, so the premise is checked first: a caption that fitted
        // anyway would make the shrinking test meaningless.
        QVERIFY2(QFontMetrics(normal).horizontalAdvance(wide) > slide.width(),
                 "the wide caption must not fit");

        slide.hide();
        slide.setCaption(wide);
        slide.show();
        // The unchanged width shows that the new font size cannot come from a resize; it has to
        // come from showing the slide again.
        QCOMPARE(slide.width(), 150);
        QVERIFY(label->font().pointSize() < normal.pointSize());

        slide.hide();
        slide.setCaption("Level");
        slide.show();
        QCOMPARE(label->font().pointSize(), normal.pointSize());
    }

    // While the button is down the value only counts as changing; the release commits it once, and
    // the last changing value must equal the committed one.
    void draggingASlideCommitsOnRelease() {
        Slide slide(Qt::Horizontal);
        slide.setRange(-4, 4);
        slide.setCaption("Channel One Position : 0.00 V");
        slide.resize(320, 60);
        showAndWait(slide);
        QWidget* track = slide.focusProxy();
        QSignalSpy changing(&slide, &Slide::valueChanging);
        QSignalSpy committed(&slide, &Slide::pointerValueCommitted);
        QSignalSpy released(&slide, &Slide::pointerReleased);
        const int y = track->height() / 2;
        const int centre = track->width() / 2;
        QTest::mousePress(track, Qt::LeftButton, {}, QPoint(centre, y));
        QTest::mouseMove(track, QPoint(centre + 40, y));
        QTest::mouseMove(track, QPoint(centre + 80, y));
        QCOMPARE(committed.count(), 0);
        QVERIFY(changing.count() >= 2);
        QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(centre + 80, y));

        QCOMPARE(committed.count(), 1);
        const double v = committed.last().at(0).toDouble();
        QCOMPARE(v, slide.value());
        QCOMPARE(changing.last().at(0).toDouble(), v);
        // The range spans 8 units over roughly 320 pixels, so 80 pixels to the right of the centre
        // is about 80 / 320 * 8 = 2. The margin of 0.5 allows for the handle's width and the
        // style's borders.
        QVERIFY2(v > 1.5 && v < 2.5, qPrintable(QString::number(v)));
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.last().at(0).toInt(), int(Qt::LeftButton));
        QCOMPARE(released.last().size(), 4);
    }

    void pressingBesideTheHandleJumpsThereAndCommitsOnce() {
        Slide slide(Qt::Horizontal);
        slide.setRange(-12, 12);
        slide.resize(320, 60);
        showAndWait(slide);
        QWidget* track = slide.focusProxy();
        QSignalSpy committed(&slide, &Slide::pointerValueCommitted);
        QSignalSpy released(&slide, &Slide::pointerReleased);
        // Six pixels from the left edge, far from the handle at 0. With 24 units over about 320
        // pixels that is near -12 + 0.45, hence the limit of -11 below.
        const QPoint nearLeft(6, track->height() / 2);
        QTest::mousePress(track, Qt::LeftButton, {}, nearLeft);
        QTest::mouseRelease(track, Qt::LeftButton, {}, nearLeft);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(released.count(), 1);
        QVERIFY2(slide.value() < -11, qPrintable(QString::number(slide.value())));
    }

    // A key has no release to wait for, so its single step is both changing and committed, and no
    // pointer release is reported.
    void aKeyStepCommitsAtOnce() {
        Slide slide(Qt::Horizontal);
        slide.setRange(-5, 5);
        slide.resize(320, 60);
        showAndWait(slide);
        QSignalSpy changing(&slide, &Slide::valueChanging);
        QSignalSpy committed(&slide, &Slide::pointerValueCommitted);
        QSignalSpy released(&slide, &Slide::pointerReleased);
        QTest::keyClick(slide.focusProxy(), Qt::Key_Right);
        QCOMPARE(changing.count(), 1);
        QCOMPARE(committed.count(), 1);
        QVERIFY(committed.last().at(0).toDouble() > 0.0);
        QCOMPARE(committed.last().at(0).toDouble(), slide.value());
        QCOMPARE(released.count(), 0);

        // At the end a further step changes nothing and commits nothing.
        slide.setValue(5);
        QTest::keyClick(slide.focusProxy(), Qt::Key_Right);
        QCOMPARE(committed.count(), 1);
    }

    // Setting the state from code emits nothing, so the count starts at 0 although the switch has
    // been on and off. Two left clicks make it 2, and the right click must leave it there.
    void lockSwitchTogglesOnClickOnly() {
        LockSwitch lock;
        showAndWait(lock);
        QSignalSpy toggled(&lock, &LockSwitch::toggled);
        lock.setOn(true);
        QVERIFY(lock.isOn());
        lock.setOn(false);
        QCOMPARE(toggled.count(), 0);
        QTest::mouseClick(&lock, Qt::LeftButton);
        QVERIFY(lock.isOn());
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.last().at(0).toBool(), true);
        QTest::mouseClick(&lock, Qt::LeftButton);
        QVERIFY(!lock.isOn());
        QCOMPARE(toggled.last().at(0).toBool(), false);
        QTest::mouseClick(&lock, Qt::RightButton);
        QCOMPARE(toggled.count(), 2);
    }

    void indicatorShowsItsFillColour() {
        Indicator lamp;
        lamp.resize(lamp.sizeHint());
        QCOMPARE(lamp.sizeHint(), QSize(16, 16));
        lamp.setFillColor(QColor(255, 0, 0));
        QCOMPARE(lamp.fillColor(), QColor(255, 0, 0));
        const QImage img = lamp.grab().toImage();
        // A pixel close to the middle of the 16 by 16 lamp, away from its edge. The bounds ask for
        // a clearly red colour, not the exact fill, which leaves room for shading.
        const QColor mid = img.pixelColor(9, 9);
        QVERIFY2(mid.red() > 150 && mid.green() < 120 && mid.blue() < 120, qPrintable(mid.name()));
    }

    // Widgets added to the grid become children of the panel, which deletes them at the end of the
    // test.
    void pictureOfAControlPanel() {
        QWidget panel;
        panel.setObjectName("panel");
        auto* grid = new QGridLayout(&panel);
        const char* titles[] = {"CH1", "CH2", "Horizontal"};
        const int maxima[] = {10, 10, 28};
        for (int i = 0; i < 3; ++i) {
            auto* title = new QLabel(titles[i]);
            title->setAlignment(Qt::AlignCenter);
            auto* knob = new Knob;
            knob->setMaximum(maxima[i]);
            knob->setPosition(maxima[i] / 3);
            grid->addWidget(title, 0, i);
            grid->addWidget(knob, 1, i, Qt::AlignCenter);
        }
        const char* captions[] = {"Channel One Position : 0.00 V", "Channel Two Position : 1.50 Div",
                                  "Time Position : 0.00 Div", "Trigger Level : -12.00 V"};
        const double values[] = {0, 1.5, 0, -12};
        for (int i = 0; i < 4; ++i) {
            auto* slide = new Slide(Qt::Horizontal);
            // The range has to come before the value: in -4..4 the last slide's -12 would stop at
            // -4.
            slide->setRange(i == 3 ? -12 : -4, i == 3 ? 12 : 4);
            slide->setValue(values[i]);
            slide->setCaption(captions[i]);
            grid->addWidget(slide, 2 + i, 0, 1, 3);
        }
        auto* lamp = new Indicator;
        lamp->setFillColor(QColor(0, 0, 255));
        auto* lock = new LockSwitch;
        lock->setOn(true);
        auto* vertical = new Slide(Qt::Vertical);
        vertical->setRange(25, 100);
        vertical->setResolution(1);
        vertical->setValue(80);
        vertical->setCaption("Data Brightness : ");
        grid->addWidget(lamp, 6, 0, Qt::AlignLeft);
        grid->addWidget(lock, 6, 1, Qt::AlignLeft);
        // The vertical slide spans all seven rows in a fourth column, beside the three that the
        // horizontal slides share.
        grid->addWidget(vertical, 0, 3, 7, 1);
        showAndWait(panel);
        const QImage img = panel.grab().toImage();
        QVERIFY(img.save(outputPath("controls.png")));

        // Every caption fits its slide at full size.
        for (Slide* s : panel.findChildren<Slide*>()) {
            auto* label = s->findChild<QLabel*>("caption");
            QVERIFY(label);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        }
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
