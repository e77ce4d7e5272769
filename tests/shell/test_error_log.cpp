// The error log window in the real main window: the hidden label's
// double-click and Tools > Error Log show the log the window writes to, with
// the entries of earlier runs, of this one and those logged while it is
// open, each once; Clear and Close reach "dso.err"; a missing file and one
// that cannot be read; pictured in three languages.

#include "language/caption_text.h"
#include "link/error_log.h"
#include "link_windows/frm_err_log.h"
#include "platform/text_box.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

const QByteArray kEarlierRun = "01/02/2024 10:00  RS232 - SendDSOCmd : an earlier run's entry\r\n";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A double-click on the label, which is never shown, as the toolkit delivers it.
void doubleClick(QWidget& label) {
    const QPointF at(2, 2);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, label.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &event);
}

}  // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void showsEveryEntryOnceAndSavesOnClose();
    void clearEmptiesTheLogAndTheFile();
    void missingOrUnreadableFile_data();
    void missingOrUnreadableFile();
    void openedDuringAReplyWaitOpensAfterIt();
    void pictures_data();
    void pictures();
};

void TestErrorLog::showsEveryEntryOnceAndSavesOnClose() {
    ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("dso.err"));
    writeFile(path, kEarlierRun);
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    LogError(QStringLiteral("InitDSO : logged before the window opened"));
    FrmErrLog& window = *w.windows().window<FrmErrLog>(WindowId::ErrLog);

    QString shown;
    QString whileOpen;
    test::onceShown(window, [&] {
        QVERIFY(window.isModal());
        shown = window.txtErrLog->toPlainText();
        LogError(QStringLiteral("AcqDSO : logged while it is open"));
        whileOpen = window.txtErrLog->toPlainText();
        // Edited meanwhile by hand, the file is replaced whole by Close.
        writeFile(path, "edited by hand\r\n");
        window.cmdClose->click();
    });
    doubleClick(*w.controls().lblDSOCmd);
    QVERIFY(!window.isVisible());
    QVERIFY(shown.startsWith(QString::fromLatin1(kEarlierRun)));
    QVERIFY(shown.endsWith(QStringLiteral(" - InitDSO : logged before the window opened\r\n")));
    QCOMPARE(shown.count(QStringLiteral("\r\n")), 2);
    QVERIFY(whileOpen.endsWith(QStringLiteral(" - AcqDSO : logged while it is open\r\n")));
    QCOMPARE(whileOpen, w.errorLog().text());
    QCOMPARE(folder.read(QStringLiteral("dso.err")), w.errorLog().text().toUtf8());

    // The menu entry opens the same window on the same log.
    test::onceShown(window, [&] {
        shown = window.txtErrLog->toPlainText();
        window.cmdClose->click();
    });
    w.menu().mnbErrLog->trigger();
    QCOMPARE(shown, w.errorLog().text());
    QCOMPARE(shown.count(QString::fromLatin1(kEarlierRun)), 1);
}

void TestErrorLog::clearEmptiesTheLogAndTheFile() {
    ProgramFolder folder;
    writeFile(folder.file(QStringLiteral("dso.err")), kEarlierRun);
    FrmDSO w;
    FrmErrLog& window = *w.windows().window<FrmErrLog>(WindowId::ErrLog);
    QByteArray fileAfterClear = "not read";
    test::onceShown(window, [&] {
        window.cmdClear->click();
        fileAfterClear = folder.read(QStringLiteral("dso.err"));
        window.cmdClose->click();
    });
    w.menu().mnbErrLog->trigger();
    QCOMPARE(fileAfterClear, QByteArray());
    QCOMPARE(w.errorLog().text(), QString());
    QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("dso.err"))));
    QCOMPARE(folder.read(QStringLiteral("dso.err")), QByteArray());
    LogError(QStringLiteral("StopAcq : after Clear"));
    QCOMPARE(folder.read(QStringLiteral("dso.err")), w.errorLog().text().toUtf8());
}

void TestErrorLog::missingOrUnreadableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
}

// A missing file starts an empty log and is written by Close. What cannot be
// read (a FIFO would block the start if it were opened) is told once and left as it was.
void TestErrorLog::missingOrUnreadableFile() {
    QFETCH(QString, kind);
    ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("dso.err"));
    QFile::remove(path);
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    FrmDSO w;
    const bool missing = kind == QLatin1String("missing");
    const QStringList atStart = w.errorLog().text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (missing) {
        QCOMPARE(atStart, QStringList());
    } else {
        QCOMPARE(atStart.size(), 1);
        QVERIFY2(atStart.first().contains(
                     QStringLiteral(" - frmErrLog : Cannot read %1: it is not a regular file; "
                                    "the log starts empty and the file is left as it was")
                         .arg(path)),
                 qPrintable(atStart.first()));
    }
    LogError(QStringLiteral("InitDSO : this run"));
    test::clickWhenShown(*w.windows().window<FrmErrLog>(WindowId::ErrLog),
                         *w.windows().window<FrmErrLog>(WindowId::ErrLog)->cmdClose);
    w.menu().mnbErrLog->trigger();
    if (missing) {
        QCOMPARE(folder.read(QStringLiteral("dso.err")), w.errorLog().text().toUtf8());
        return;
    }
    const QFileInfo info(path);
    QVERIFY(kind == QLatin1String("folder") ? info.isDir() : !info.isFile() && info.exists());
    QVERIFY2(w.errorLog().text().contains(
                 QStringLiteral(" - cmdClose_Click : %1 could not be read at start-up and is left as it was")
                     .arg(path)),
             qPrintable(w.errorLog().text()));
}

// Chosen while a query waits for its reply, the window opens once that
// exchange has ended instead of holding it up.
void TestErrorLog::openedDuringAReplyWaitOpensAfterIt() {
    ProgramFolder folder;
    Sim sim({QStringLiteral("--fault"), QStringLiteral("slow=200")});
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    FrmErrLog& window = *w.windows().window<FrmErrLog>(WindowId::ErrLog);
    bool busyWhenShown = true;
    test::onceShown(window, [&] {
        busyWhenShown = w.channel().busy();
        window.cmdClose->click();
    });
    // Runs from the first events handled inside the reply wait below.
    QMetaObject::invokeMethod(w.menu().mnbErrLog, &QAction::trigger, Qt::QueuedConnection);
    QCOMPARE(w.channel().SendDSOCmd(QStringLiteral(":TIM:SCAL?")), QStringLiteral("500.0 us"));
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(!busyWhenShown);
}

void TestErrorLog::pictures_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << 1 << "en"
                             << "Error Log";
    QTest::newRow("Chinese") << 2 << "zh" << QString::fromUtf8("错误日志");
    QTest::newRow("Russian") << 4 << "ru" << QString::fromUtf8("Журнал ошибок");
}

void TestErrorLog::pictures() {
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    ProgramFolder folder;
    writeFile(folder.file(QStringLiteral("dso.err")), kEarlierRun);
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.menu().mnbLA[language - 1]->trigger();
    QCOMPARE(plainCaption(w.menu().mnbErrLog->text()), caption);
    FrmErrLog& window = *w.windows().window<FrmErrLog>(WindowId::ErrLog);
    QCOMPARE(window.windowTitle(), caption);
    LogError(
        QStringLiteral("cmdTrig_Click : :TRIG:MOD? answered 7, which names no entry of its list (0 to 3)"));
    LogError(QStringLiteral("RS232 : Cannot open /dev/ttyUSB0: Permission denied; add yourself to the group "
                            "dialout and log in again"),
             QStringLiteral("RS232"));

    const QString out = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QStringList squeezed;
    bool pictured = false;
    test::onceShown(window, [&] {
        for (const QPushButton* b : {window.cmdClear, window.cmdClose})
            if (b->width() < b->sizeHint().width()) squeezed << b->objectName();
        pictured = window.grab().save(out + QStringLiteral("/frm_err_log_%1.png").arg(name));
        window.cmdClose->click();
    });
    w.menu().mnbErrLog->trigger();
    QVERIFY(pictured);
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestErrorLog)
#include "test_error_log.moc"
