// The error log window's behaviour: it shows the log it is given, entries
// logged while it is open at once; Clear empties the log and the file, Close
// saves it; a file that cannot be written is logged under the button's name.

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link_windows/error_log_window.h"
#include "link_windows/frm_err_log.h"
#include "platform/text_box.h"
#include "test_dialog_host.h"
#include "test_windows.h"

#include <QFile>
#include <QFontInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace vq;

namespace {

using Host = vq::test::RecordingHostWindow;

// A file that is missing or cannot be read gives the same empty result as an empty file, so a test
// that cares about the difference checks for existence as well.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window and its behaviour over a log of the test's own, installed for LogError.
struct Rig {
    // Members are built in the order they are declared: the channel takes the log and the window
    // takes the host's window, so log and host have to stay ahead of them.
    explicit Rig(const QString& path) {
        log.setMirrorPath(path);
        ErrorLog::install(&log);
    }
    // Runs before the members are destroyed, so LogError is never left pointing at a log that is
    // gone.
    ~Rig() { ErrorLog::install(nullptr); }
    ErrorLog log;
    CommandChannel channel{log};
    Host host;
    FrmErrLog window{&host.window};
};

}  // namespace

// Each test builds a Rig first and then an ErrorLogWindow on references into it, so the behaviour
// is destroyed before the window, log and channel it uses.
class TestErrorLogWindow : public QObject {
    Q_OBJECT
private slots:
    void showsTheLogAndWhatIsLoggedWhileOpen();
    void clearThenCloseLeavesAnEmptyFile();
    void unwritableFileIsLoggedUnderTheButtonsName_data();
    void unwritableFileIsLoggedUnderTheButtonsName();
    void fitsTheScreenWhenTheFixedFontIsNot();

private:
    // Shared by the tests, which is why each one picks a file name of its own.
    QTemporaryDir dir_;
};

void TestErrorLogWindow::showsTheLogAndWhatIsLoggedWhileOpen() {
    const QString path = dir_.filePath(QStringLiteral("shown.err"));
    Rig rig(path);
    ErrorLogWindow behaviour(rig.window, rig.log, rig.channel, rig.host, path);
    LogError(QStringLiteral("InitDSO : before the window opened"));
    const QString before = rig.log.text();

    QString shown;
    QString whileOpen;
    // The callback is registered before the double-click handler opens the window. It reads the
    // text box and presses Close, so by the time the handler returns the captured texts are ready
    // to compare.
    test::onceShown(rig.window, [&] {
        shown = rig.window.txtErrLog->toPlainText();
        LogError(QStringLiteral("AcqDSO : while the window is open"));
        whileOpen = rig.window.txtErrLog->toPlainText();
        rig.window.cmdClose->click();
    });
    behaviour.lblDSOCmd_DblClick();
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(shown, before);
    QVERIFY(whileOpen.startsWith(before));
    // Only the end of the entry is compared, as the part in front of the dash is not fixed by the
    // test.
    QVERIFY(whileOpen.endsWith(QStringLiteral(" - AcqDSO : while the window is open\r\n")));
    QCOMPARE(whileOpen, rig.log.text());
    QCOMPARE(bytesOf(path), rig.log.text().toUtf8());
    // One showing gives one repaint of the host; the count is taken before the window is shown a
    // second time.
    QCOMPARE(rig.host.repaints, 1);

    // Logged while hidden, it is there at the next showing, in order.
    LogError(QStringLiteral("StopAcq : while hidden"));
    test::onceShown(rig.window, [&] {
        shown = rig.window.txtErrLog->toPlainText();
        rig.window.cmdClose->click();
    });
    behaviour.lblDSOCmd_DblClick();
    QCOMPARE(shown, rig.log.text());
    QVERIFY(shown.endsWith(QStringLiteral(" - StopAcq : while hidden\r\n")));
}

void TestErrorLogWindow::clearThenCloseLeavesAnEmptyFile() {
    const QString path = dir_.filePath(QStringLiteral("cleared.err"));
    Rig rig(path);
    ErrorLogWindow behaviour(rig.window, rig.log, rig.channel, rig.host, path);
    LogError(QStringLiteral("first"));
    LogError(QStringLiteral("second"));
    // The log writes its entries to the mirror file as they are made, before any window is opened,
    // so Clear has real content to remove.
    QVERIFY(bytesOf(path).endsWith("VQ410 - second\r\n"));

    QByteArray afterClear;
    test::onceShown(rig.window, [&] {
        rig.window.cmdClear->click();
        // Read before Close is pressed, because Close saves the log too and would hide a Clear
        // that left the file alone.
        afterClear = bytesOf(path);
        QVERIFY(rig.window.txtErrLog->toPlainText().isEmpty());
        rig.window.cmdClose->click();
    });
    behaviour.lblDSOCmd_DblClick();
    QCOMPARE(afterClear, QByteArray());
    // bytesOf gives nothing for a missing file as well, so this shows that the file was emptied
    // and not deleted.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(bytesOf(path), QByteArray());
    QCOMPARE(rig.log.text(), QString());

    // The entries logged from now on are all the file holds.
    LogError(QStringLiteral("third"));
    QCOMPARE(bytesOf(path), rig.log.text().toUtf8());
    QVERIFY(!bytesOf(path).contains("second"));
}

void TestErrorLogWindow::unwritableFileIsLoggedUnderTheButtonsName_data() {
    QTest::addColumn<QString>("button");
    // The text serves twice: as the object name by which the button is found, and as the start of
    // the handler name expected in the log, such as cmdClear_Click.
    QTest::newRow("Clear") << "cmdClear";
    QTest::newRow("Close") << "cmdClose";
}

void TestErrorLogWindow::unwritableFileIsLoggedUnderTheButtonsName() {
    QFETCH(QString, button);
    // The parent folders do not exist, so the file cannot be created, whatever rights the user
    // running the test has.
    const QString path = dir_.filePath(QStringLiteral("no/such/folder/dso.err"));
    Rig rig(path);
    ErrorLogWindow behaviour(rig.window, rig.log, rig.channel, rig.host, path);
    auto* pressed = rig.window.findChild<QPushButton*>(button);
    QVERIFY(pressed);
    test::onceShown(rig.window, [&] {
        pressed->click();
        // A press that leaves the window open, as Clear may, is followed by Close so that the
        // handler below can return.
        if (rig.window.isVisible()) rig.window.cmdClose->click();
    });
    behaviour.lblDSOCmd_DblClick();
    QVERIFY(!rig.window.isVisible());
    // Entries end in a line break, so a plain split would leave an empty last part. Nothing is
    // logged before the press, so the first entry belongs to the button under test; a later one
    // may come from the extra Close.
    const QStringList entries = rig.log.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY2(!entries.isEmpty(), "nothing was logged");
    QVERIFY2(entries.first().contains(QStringLiteral(" - %1_Click : Cannot write ").arg(button)),
             qPrintable(entries.first()));
}

// This test's fonts make the desktop's fixed font a proportional face, as a
// desktop's settings may: the window still opens no larger than the screen,
// and a long entry's rows reach the box's right edge.
void TestErrorLogWindow::fitsTheScreenWhenTheFixedFontIsNot() {
    const QString path = dir_.filePath(QStringLiteral("proportional.err"));
    Rig rig(path);
    ErrorLogWindow behaviour(rig.window, rig.log, rig.channel, rig.host, path);
    // With a fixed pitch font the checks below would pass without testing the proportional case,
    // so the test fails here instead.
    QVERIFY2(!QFontInfo(rig.window.txtErrLog->font()).fixedPitch(), "the fixed font is fixed pitch here");
    QString message;
    // Ten words of 9 characters and 21 of 10 make exactly 300 characters, with blanks where the
    // rows can break.
    for (int word = 0; message.size() < 300; ++word) message += QStringLiteral(" Wim%1 ill").arg(word);
    LogError(QStringLiteral("AcqDSO :") + message);

    QSize frame;
    QSize screen;
    QStringList rows;
    double room = 0;
    // Sizes and rows are taken while the window is on screen, when its frame and the width of the
    // text box are settled.
    test::onceShown(rig.window, [&] {
        frame = rig.window.frameGeometry().size();
        screen = rig.window.screen()->availableGeometry().size();
        rows = rig.window.txtErrLog->rows();
        room = rig.window.txtErrLog->rowRoom();
        rig.window.cmdClose->click();
    });
    behaviour.lblDSOCmd_DblClick();
    QVERIFY2(frame.width() <= screen.width() && frame.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(screen.width())
                            .arg(screen.height())));
    // Only a row that was broken off can be expected to be full; a single row could end anywhere.
    QVERIFY(rows.size() > 1);
    const double first = rig.window.txtErrLog->fontMetrics().horizontalAdvance(rows.first());
    // The last tenth is left for a word that no longer fitted: with 600 px of room, the first row
    // has to be wider than 540 px.
    QVERIFY2(first > 0.9 * room, qPrintable(QStringLiteral("%1 of %2 px").arg(first).arg(room)));
}

QTEST_MAIN(TestErrorLogWindow)
#include "test_error_log_window.moc"
