// About > VN in the real main window: the about box with the shipped
// picture, opened once however often it is asked for, discarded by Close;
// a picture that is missing, damaged or no file leaves its area empty.

#include "platform/dialogs.h"
#include "shell/frm_about.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

using namespace vq;
using vq::test::ProgramFolder;

namespace {

// QVERIFY returns from this helper alone. A failed save marks the test as failed, but the caller
// carries on.
void savePicture(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}

}  // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void opensOnceWithThePictureAndCloseDiscardsIt_data();
    void opensOnceWithThePictureAndCloseDiscardsIt();
    void pictureThatCannotBeShownLeavesTheAreaEmpty_data();
    void pictureThatCannotBeShownLeavesTheAreaEmpty();
};

// Languages count from 1 while the menu array counts from 0, so 4 picks mnbLA[3].
void TestAboutBox::opensOnceWithThePictureAndCloseDiscardsIt_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("Russian") << 4;
}

void TestAboutBox::opensOnceWithThePictureAndCloseDiscardsIt() {
    QFETCH(int, language);
    // Declared before the window, so the folder outlives it.
    ProgramFolder folder;
    QVERIFY(QFile::exists(folder.file(QStringLiteral("about.jpg"))));
    FrmDSO w;
    w.show();
    w.menu().mnbLA[language - 1]->trigger();
    w.menu().mnbVN->trigger();
    // QPointer turns null when the box is deleted, which is how the discarding is seen further
    // down.
    QPointer<FrmAbout> box = w.aboutBox().window();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Not modal: the main window stays usable meanwhile.
    QVERIFY(!box->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    const QPixmap picture = box->tpAbout->pixmap();
    QCOMPARE(picture.size(), FrmAbout::kPictureArea);
    savePicture(*box, language == 1 ? QStringLiteral("frmAbout_en.png") : QStringLiteral("frmAbout_ru.png"));

    // Asking again while the box is open must give the same object, with no second "frmAbout"
    // under the main window.
    w.menu().mnbVN->trigger();
    QCOMPARE(w.aboutBox().window(), box.data());
    QCOMPARE(w.findChildren<QWidget*>(QStringLiteral("frmAbout")).size(), 1);

    box->cmdClose->click();
    // Retried, as the deletion may wait for the event loop.
    QTRY_VERIFY(box.isNull());
    QVERIFY(!w.aboutBox().window());
    // A new box is built for the next opening.
    w.menu().mnbVN->trigger();
    QVERIFY(w.aboutBox().window());
    QCOMPARE(w.findChildren<QWidget*>(QStringLiteral("frmAbout")).size(), 1);
}

void TestAboutBox::pictureThatCannotBeShownLeavesTheAreaEmpty_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a JPEG") << "garbage";
    QTest::newRow("a FIFO, which would never end") << "fifo";
}

// Each case first removes the shipped picture. "missing" leaves it at that, and the other two put
// something unusable at the same path.
void TestAboutBox::pictureThatCannotBeShownLeavesTheAreaEmpty() {
    QFETCH(QString, kind);
    ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("about.jpg"));
    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes lack the FF D8 that a JPEG starts with, so the file opens and reads but does
        // not decode.
        file.write(QByteArray(4096, '\x5a'));
    }
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A plain
    // open of the picture would hang the test.
    if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Set up before the window exists, so that a message box asked for at any point from here on
    // is recorded.
    dialogs::ScopedAnswers answers;
    FrmDSO w;
    w.show();
    w.menu().mnbVN->trigger();
    FrmAbout* box = w.aboutBox().window();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->tpAbout->pixmap().isNull());
    // The label keeps its full area without a picture, so the layout does not shrink.
    QCOMPARE(box->tpAbout->size(), FrmAbout::kPictureArea);
    // Nothing is said, in a message box or the log.
    QVERIFY(answers.messageQuestions().isEmpty());
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    QPointer<FrmAbout> closing = box;
    box->cmdClose->click();
    QTRY_VERIFY(closing.isNull());
}

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
