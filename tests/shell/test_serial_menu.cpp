// Setup > RS-232 in the real main window against the simulator: the dialog
// opens filled from the setup, OK reaches the line and the setup while live
// acquisition keeps running; its captions and pictures in every language.

#include "acquisition/live_controls.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

FrmRS232& dialogOf(FrmDSO& w) {
    return *static_cast<FrmRS232*>(w.windows().window(WindowId::RS232));
}

// Opens the device a second time to read its speed, which belongs to the terminal and not to one
// descriptor, so it shows what the program set. O_NOCTTY keeps it from becoming the test's
// controlling terminal. A failed open or read gives 0, which cannot match B9600.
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
    // On failure this returns from the helper only; the calling test runs on but is marked as
    // failed.
    QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}

}  // namespace

class TestSerialMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(10.0); }
    void menuOpensTheStoredTextsAndOkKeepsAcquisitionRunning();
    void captionsInEveryLanguage_data();
    void captionsInEveryLanguage();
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
    w.liveControls().traces().Ch1Block.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!w.liveControls().traces().Ch1Block.isEmpty(), 15000);
    QVERIFY2(w.errorLog().text().isEmpty(), qPrintable(w.errorLog().text()));
    qunsetenv("VQ410_COM2");
}

void TestSerialMenu::captionsInEveryLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");  // the start of the hint's first line
    QTest::newRow("English") << 1 << "en"
                             << "RS-232 Setup"
                             << "Or a network port: rfc2217://HOST:PORT";
    QTest::newRow("Chinese") << 2 << "zh"
                             << "RS-232 设置"
                             << "或网络端口：rfc2217://主机:端口";
    QTest::newRow("French") << 3 << "fr"
                            << "Réglages RS-232"
                            << "Ou un port réseau : rfc2217://HÔTE:PORT";
    QTest::newRow("Russian") << 4 << "ru"
                             << "Настройка RS-232"
                             << "Или сетевой порт: rfc2217://ХОСТ:ПОРТ";
    QTest::newRow("fifth") << 5 << "la5"
                           << "RS-232 Setup"
                           << "Or a network port: rfc2217://HOST:PORT";
}

// The dialog in each language: its hint names both forms of a network port,
// and no caption is cut; its picture for the eye.
void TestSerialMenu::captionsInEveryLanguage() {
    QFETCH(int, language);
    QFETCH(QString, tag);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    ProgramFolder folder;
    FrmDSO w;
    w.show();
    w.menu().mnbLA[language - 1]->trigger();
    FrmRS232& dialog = dialogOf(w);
    QStringList hints;
    QStringList squeezed;
    QRect place;
    QRect screen;
    test::onceShown(dialog, [&] {
        for (const QLabel* line : dialog.lblPortHint)
            if (line->isVisible()) hints << line->text();
        squeezed = test::squeezedCaptions(dialog);
        place = dialog.frameGeometry();
        screen = dialog.screen()->availableGeometry();
        savePicture(dialog, QStringLiteral("frmRS232_%1.png").arg(tag));
        dialog.cmdCancel->click();
    });
    w.menu().mnbRS232->trigger();
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(hints.size(), 2);
    QVERIFY2(hints.first().startsWith(hint), qPrintable(hints.first()));
    QVERIFY2(hints.last().contains(QStringLiteral("tcp://")), qPrintable(hints.last()));
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QStringLiteral(", "))));
    QVERIFY2(screen.contains(place),
             qPrintable(QStringLiteral("%1 x %2").arg(place.width()).arg(place.height())));
}

QTEST_MAIN(TestSerialMenu)
#include "test_serial_menu.moc"
