// The image control: stamping text, undo, erase by new content, printing
// through the installed printer, and pictures saved and loaded by the
// program's format codes.

#include "picture_fixtures.h"
#include "platform/failure.h"
#include "platform/image_control.h"
#include "platform/picture_file.h"
#include "platform/picture_printer.h"

#include <QFile>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace vq;

namespace {

// The bounding box of the pixels that differ between two pictures of one size; empty when none do.
QRect changedArea(const QImage& a, const QImage& b) {
    // Starts as a null rectangle, and each differing pixel widens it by union, so equal pictures
    // leave it null and `isEmpty()` is true. The loops take their bounds from `a`, so `b` must be
    // at least as large.
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}

// The mean difference of the colour channels, for a lossy format.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Alpha is left out: only red, green and blue count, which is why the sum is divided
            // by three values per pixel. A picture off by 3 in one channel everywhere gives 1.0.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Restores the picture printer a test installed.
struct ScopedPicturePrinter {
    // `setPicturePrinter` hands back the printer it replaces, and the destructor puts that one
    // back. A failed check returns early from a test, and the restore still happens then.
    explicit ScopedPicturePrinter(PicturePrinter printer) : before(setPicturePrinter(std::move(printer))) {}
    ~ScopedPicturePrinter() { setPicturePrinter(before); }
    PicturePrinter before;
};

}  // namespace

// The cases share only `graph_`, which is built once before the first of them and just read
// afterwards. Each case makes its own control or temporary folder, so none depends on what another
// left behind.
class TestImageControl : public QObject {
    Q_OBJECT
private slots:
    // A width of 641 is no multiple of 4 or 8, so formats that pad their rows cannot get by
    // without handling the padding.
    void initTestCase() { graph_ = test::graphPicture(QSize(641, 421)); }
    void savesAndLoadsByFormatCode_data();
    void savesAndLoadsByFormatCode();
    void loadsAGifNetpbmWrote();
    void codesWithoutAFormatAreRefused();
    void aFileHoldingAnotherFormatLoadsAsWhatItIs();
    void aFailedSaveLeavesNoFile();
    void stampedTextIsUndoneStepByStep();
    void newContentLeavesNothingToUndo();
    void aPressIsReportedInPicturePixels();
    void printGoesToTheInstalledPrinter();
    void withoutAPrinterPrintingFails();

private:
    QImage graph_;
};

void TestImageControl::savesAndLoadsByFormatCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("4 bmp") << picture::kBmp << QByteArray("BM") << true;
    QTest::newRow("8 pcx") << picture::kPcx << QByteArray("\x0A\x05\x01\x08", 4) << true;
    // TIFF has two valid openings, one per byte order, so this row carries no signature and the
    // test checks both itself.
    QTest::newRow("9 tif") << picture::kTif << QByteArray() << true;
    QTest::newRow("10 png") << picture::kPng << QByteArray("\x89PNG") << true;
    QTest::newRow("11 jpg") << picture::kJpg << QByteArray("\xFF\xD8\xFF") << false;
}

void TestImageControl::savesAndLoadsByFormatCode() {
    QFETCH(int, code);
    QFETCH(QByteArray, magic);
    QFETCH(bool, lossless);
    // Asked first, so that a missing plugin fails with this hint and not with an exception out of
    // `save`.
    QVERIFY2(picture::canSave(code) && picture::canLoad(code),
             "TIFF needs the toolkit's image-format plugins (qt6-image-formats-plugins)");
    QTemporaryDir dir;
    // The extension names no format, so the code passed to `save` has to decide what is written.
    const QString path = dir.filePath(QStringLiteral("run1.pic"));
    ImageControl control;
    control.setPicture(graph_);
    control.save(path, code);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(4);
    // The explicit length 4 matters: both TIFF signatures hold a zero byte, at which a plain C
    // string would end.
    if (code == picture::kTif)
        QVERIFY(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4));
    else
        QVERIFY2(head.startsWith(magic), head.toHex().constData());

    // A second control has no picture of its own, so what it shows must have come from the file.
    ImageControl loaded;
    loaded.load(path, code);
    QCOMPARE(loaded.picture().size(), graph_.size());
    if (lossless)
        QCOMPARE(loaded.picture(), graph_);
    else
        QVERIFY(meanDifference(loaded.picture(), graph_) < 4.0);
}

void TestImageControl::loadsAGifNetpbmWrote() {
    // Five reds times seven greens make 35 colours, well inside GIF's 256-entry palette, so the
    // round trip can be compared exactly.
    QImage few(23, 7, QImage::Format_RGB32);
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x) few.setPixel(x, y, qRgb((x % 5) * 60, y * 30, 200));
    bool ok = false;
    const QByteArray gif = test::runNetpbm(QStringLiteral("ppmtogif"), {}, test::toPpm(few), &ok);
    QVERIFY(ok);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("few.gif"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size());
    // Closing flushes the buffered bytes; before that the loader could find a short file.
    file.close();
    // A GIF is palette-based and image equality also compares the pixel format, hence the
    // conversion to the format of `few`.
    QCOMPARE(picture::load(path, picture::kGif).convertToFormat(QImage::Format_RGB32), few);
}

void TestImageControl::codesWithoutAFormatAreRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x"));
    // GIF is read, never written; wmf, Ico and cur are not offered at all.
    for (const int code : {0, picture::kWmf, picture::kGif, picture::kIco, picture::kCur, 12}) {
        QVERIFY(!picture::canSave(code));
        QVERIFY_THROWS_EXCEPTION(Failure, picture::save(graph_, path, code));
        QVERIFY(!QFile::exists(path));
    }
    // The GIF code is absent from this list because GIF can be loaded, though not saved.
    for (const int code : {0, picture::kWmf, picture::kIco, picture::kCur, 12}) {
        QVERIFY(!picture::canLoad(code));
        QVERIFY_THROWS_EXCEPTION(Failure, picture::load(path, code));
    }
}

void TestImageControl::aFileHoldingAnotherFormatLoadsAsWhatItIs() {
    QTemporaryDir dir;
    // The name and the code given to `load` both say JPEG while the content is PNG. An exact match
    // shows that the content decides.
    const QString named = dir.filePath(QStringLiteral("really_a_png.jpg"));
    picture::save(graph_, named, picture::kPng);
    QCOMPARE(picture::load(named, picture::kJpg), graph_);
    const QString pcxNamed = dir.filePath(QStringLiteral("really_a_pcx.png"));
    picture::save(graph_, pcxNamed, picture::kPcx);
    QCOMPARE(picture::load(pcxNamed, picture::kPng), graph_);

    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a picture\r\n") > 0);
    file.close();
    for (const int code : {picture::kPng, picture::kPcx}) {
        try {
            picture::load(text, code);
            QFAIL("a text file loaded as a picture");
        } catch (const Failure& failure) {
            // The message must name the file that failed, whichever decoder the code asked for.
            QVERIFY2(failure.description().contains(text), qPrintable(failure.description()));
        }
    }
}

void TestImageControl::aFailedSaveLeavesNoFile() {
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("gone/run1.png"));
    QVERIFY_THROWS_EXCEPTION(Failure, picture::save(graph_, missingFolder, picture::kPng));
    // A folder where the picture belongs stays a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run2.png")));
    QVERIFY_THROWS_EXCEPTION(Failure, picture::save(graph_, dir.filePath(QStringLiteral("run2.png")), 10));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("run2.png"))).isDir());
    // Only plain files are listed, so the folder `run2.png` does not count, but a partly written
    // picture would.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestImageControl::stampedTextIsUndoneStepByStep() {
    ImageControl control;
    control.setPicture(graph_);
    control.drawText(100, 50, QStringLiteral("Peak 1"));
    // This copy stays as it is while later drawings change the control's picture, so it can serve
    // as the expected result of the first undo.
    const QImage once = control.picture();
    const QRect first = changedArea(graph_, once);
    // The text's top left corner is at the pixel given, rim included.
    QVERIFY2(!first.isEmpty() && first.left() >= 98 && first.left() <= 103 && first.top() >= 49 &&
                 first.top() <= 55 && first.bottom() < 75,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(first.x())
                            .arg(first.y())
                            .arg(first.width())
                            .arg(first.height())));
    control.drawText(400, 300, QStringLiteral("Edge"));
    control.drawText(10, 10, QString());  // nothing to draw, nothing to undo
    // Three calls were made, but the empty text adds no step.
    QCOMPARE(control.undoSteps(), 2);

    QVERIFY(control.undo());
    QCOMPARE(control.picture(), once);
    QVERIFY(control.undo());
    QCOMPARE(control.picture(), graph_);
    // With the history used up, `undo` reports false and must leave the picture alone.
    QVERIFY(!control.undo());
    QCOMPARE(control.picture(), graph_);

    // The history keeps the latest drawings only.
    for (int i = 0; i < ImageControl::kUndoDepth + 3; ++i)
        control.drawText(qint16(i * 10), 20, QStringLiteral("x"));
    int undone = 0;
    while (control.undo()) ++undone;
    // Three more drawings were made than the history holds, so the three oldest can no longer be
    // undone.
    QCOMPARE(undone, ImageControl::kUndoDepth);
}

void TestImageControl::newContentLeavesNothingToUndo() {
    ImageControl control;
    control.setPicture(graph_);
    control.drawText(5, 5, QStringLiteral("gone"));
    // The same picture is set again, so the stamped text must vanish and its undo step with it;
    // otherwise an undo would bring back a picture from before the new content.
    control.setPicture(graph_);
    QCOMPARE(control.picture(), graph_);
    QVERIFY(!control.undo());
    QCOMPARE(control.size(), graph_.size());
}

void TestImageControl::aPressIsReportedInPicturePixels() {
    ImageControl control;
    control.setPicture(graph_);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy pressed(&control, &ImageControl::pressed);
    // The two coordinates differ, so swapped axes would show.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(37, 211));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toDouble(), 37.0);
    QCOMPARE(pressed.at(0).at(1).toDouble(), 211.0);
}

void TestImageControl::printGoesToTheInstalledPrinter() {
    // Declared before the scoped printer, so it is destroyed after it: the lambda holding a
    // reference to this list is uninstalled first.
    QList<QImage> printed;
    const ScopedPicturePrinter printer([&](const QImage& picture) { printed.append(picture); });
    ImageControl control;
    control.setPicture(graph_);
    control.drawText(60, 60, QStringLiteral("printed"));
    control.print();
    QCOMPARE(printed.size(), 1);
    // The printer gets the picture with the stamped text, not the one first set.
    QCOMPARE(printed.at(0), control.picture());
    // An empty control has nothing to print.
    ImageControl empty;
    QVERIFY_THROWS_EXCEPTION(Failure, empty.print());
    QCOMPARE(printed.size(), 1);
}

void TestImageControl::withoutAPrinterPrintingFails() {
    // No printer is installed by this test, so `print` takes the default route, which could put
    // paper through a real device.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer; nothing is printed on it");
    ImageControl control;
    control.setPicture(graph_);
    try {
        control.print();
        QFAIL("printing without a printer claimed success");
    } catch (const Failure& failure) {
        // Callers can tell a printing failure by its source, so both texts are fixed here.
        QCOMPARE(failure.source(), QStringLiteral("Printer"));
        QCOMPARE(failure.description(), QStringLiteral("No printer is installed"));
    }
}

// Creates the application object that widgets need before running the cases. The generated code is
// included below because the `Q_OBJECT` class is defined in a source file, not a header.
QTEST_MAIN(TestImageControl)
#include "test_image_control.moc"
