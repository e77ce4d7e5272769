// Setup > RS-232 in the real main window against the simulator: the dialog
// opens filled from the setup, OK reaches the line and the setup while live
// acquisition keeps running; its pictures in English and Russian.

#include "acquisition/live_view.h"
#include "acquisition/trace_state.h"
#include "link_windows/frm_rs232.h"
#include "platform/clock.h"
#include "settings/settings_fields.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"
#include "test_windows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

FrmRS232& dialogOf(FrmDSO& w) {
    return *static_cast<FrmRS232*>(w.secondaryWindow(QStringLiteral("frmRS232")));
}

speed_t speedOf(const QString& tty) {
    const int fd = ::open(QFile::encodeName(tty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    const bool read = fd >= 0 && ::tcgetattr(fd, &tio) == 0;
    if (fd >= 0) ::close(fd);
    return read ? ::cfgetospeed(&tio) : speed_t(0);
}

// The shown dialog as a picture for the eye, into the build's test output.
void savePicture(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("VQ410_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}

}  // namespace

class TestSerialMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void menuOpensTheStoredTextsAndOkKeepsAcquisitionRunning();
    void russianCaptions();
};

void TestSerialMenu::menuOpensTheStoredTextsAndOkKeepsAcquisitionRunning() {
    ProgramFolder folder;
    Sim sim;
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", sim.device().toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.controls().cmdStart->click();
    QVERIFY(w.channel().state().acquiring());

    FrmRS232& dialog = dialogOf(w);
    SerialSettings shown;
    bool modal = false;
    test::onceShown(dialog, [&] {
        shown = dialog.texts();
        modal = dialog.isModal();
        savePicture(dialog, QStringLiteral("frmRS232_en.png"));
        QLineEdit& baud = *dialog.cbRS232[FrmRS232::kBaud]->lineEdit();
        baud.selectAll();
        QTest::keyClicks(&baud, QStringLiteral("9600"));
        dialog.cbRS232[FrmRS232::kStopBits]->setEditText(QStringLiteral("2"));
        dialog.cmdOK->click();
    });
    w.menu().mnbRS232->trigger();

    QVERIFY(modal);
    QCOMPARE(shown, (SerialSettings{"19200", "8", "1", "None", "2"}));
    QCOMPARE(serialSettings(w.settings()), (SerialSettings{"9600", "8", "2", "None", "2"}));
    QVERIFY(dialog.isHidden());
    QCOMPARE(speedOf(sim.device()), speed_t(B9600));
    QCOMPARE(w.channel().timing().BaudRate, 9600);
    // Acquisition went on through the dialog and goes on at the new speed.
    QVERIFY(w.channel().state().acquiring());
    w.liveView().traces().Ch1Block.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!w.liveView().traces().Ch1Block.isEmpty(), 15000);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    qunsetenv("VQ410_COM2");
}

void TestSerialMenu::russianCaptions() {
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    w.menu().mnbLA[3]->trigger();
    FrmRS232& dialog = dialogOf(w);
    QString frame;
    test::onceShown(dialog, [&] {
        frame = dialog.fraRS232->title();
        savePicture(dialog, QStringLiteral("frmRS232_ru.png"));
        dialog.cmdCancel->click();
    });
    w.menu().mnbRS232->trigger();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка RS-232"));
    QCOMPARE(frame, QStringLiteral("Параметры порта"));
}

QTEST_MAIN(TestSerialMenu)
#include "test_serial_menu.moc"
