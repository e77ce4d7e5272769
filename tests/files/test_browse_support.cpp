// What the browser stands on: its places, the picture formats it accepts,
// and caption files written before the new File entries.

#include "files/browse_places.h"
#include "files/browser_picture.h"
#include "language/caption_text.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;
using Kind = BrowsePlace::Kind;

class TestBrowseSupport : public QObject {
    Q_OBJECT
private slots:
    void placesAreHomeProgramFolderMediaAndTheFileSystem();
    void picturesByTheirExtension_data();
    void picturesByTheirExtension();
    void olderCaptionFilesStillApply();
};

void TestBrowseSupport::placesAreHomeProgramFolderMediaAndTheFileSystem() {
    const QList<BrowsePlace> places =
        browsePlaces("/home/ann", "/home/ann/.local/share/vq410/", {"/media/ann/USB", "/mnt/scope"});
    QCOMPARE(places, (QList<BrowsePlace>{{"/home/ann", Kind::Home},
                                         {"/home/ann/.local/share/vq410", Kind::ProgramFolder},
                                         {"/media/ann/USB", Kind::Media},
                                         {"/mnt/scope", Kind::Media},
                                         {"/", Kind::FileSystem}}));
    // The closest place holds a folder; a program folder that is home is listed once.
    QCOMPARE(placeHolding(places, "/home/ann/.local/share/vq410/runs"), 1);
    QCOMPARE(placeHolding(places, "/home/annie"), 4);
    QCOMPARE(placeHolding(places, "/media/ann/USB"), 2);
    QCOMPARE(placeHolding(places, "relative"), -1);
    QCOMPARE(browsePlaces("/home/ann", "/home/ann", {}).size(), 2);
    for (const QString& media : mountedMedia()) QVERIFY(!media.isEmpty() && media.startsWith('/'));
}

void TestBrowseSupport::picturesByTheirExtension_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("code");  // 0: not accepted
    QTest::addColumn<bool>("readable");
    QTest::newRow("jpg") << "jpg" << 11 << true;
    QTest::newRow("bmp") << "bmp" << 4 << true;
    QTest::newRow("png") << "png" << 10 << true;
    QTest::newRow("tif") << "tif" << 9 << true;
    QTest::newRow("gif") << "gif" << 5 << false;  // written by no writer here; the name is accepted
    QTest::newRow("pcx") << "pcx" << 8 << false;  // read by the image control's codec
    QTest::newRow("JPG") << "JPG" << 0 << false;
    QTest::newRow("jpeg") << "jpeg" << 0 << false;
    QTest::newRow("wmf") << "wmf" << 0 << false;
}

void TestBrowseSupport::picturesByTheirExtension() {
    QFETCH(QString, extension);
    QFETCH(int, code);
    QFETCH(bool, readable);
    QCOMPARE(browserPictureCode("/data/run1." + extension).value_or(0), code);
    if (!readable) return;
    QTemporaryDir dir;
    const QString path = dir.filePath("run1." + extension);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(path));
    QCOMPARE(loadPicture(path, code).size(), QSize(40, 30));
    QVERIFY(loadPicture(dir.filePath("missing." + extension), code).isNull());
    QVERIFY(loadPicture(dir.path(), code).isNull());
}

// A Russian caption file from before the new entries: all it names still
// applies, and the new entries keep their designed captions.
void TestBrowseSupport::olderCaptionFilesStillApply() {
    const auto folder = vq::test::ProgramFolder::fromSourceData();
    FrmDSO w;
    QFile file(folder.file("dso_la4.cap"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString older = QString::fromUtf8(file.readAll());
    for (const char* name : {"mnbExportCSV,", "mnbExportWaveform,"}) {
        const qsizetype at = older.indexOf(QLatin1String(name));
        QVERIFY(at > 0);
        older.remove(at, older.indexOf("\r\n", at) + 2 - at);
    }
    QVERIFY(LoadCaptions(w, older));
    QCOMPARE(w.controls().cmdCursor->text(), QStringLiteral("Курсор"));
    QCOMPARE(w.menu().mnbLoadCSV->text(), QStringLiteral("Загрузить (*csv)"));
    QCOMPARE(plainCaption(w.menu().mnbExportWaveform->text()), QStringLiteral("Export Waveform"));
    QCOMPARE(plainCaption(w.menu().mnbExportCSV->text()), QStringLiteral("Export (*csv)"));
}

QTEST_MAIN(TestBrowseSupport)
#include "test_browse_support.moc"
