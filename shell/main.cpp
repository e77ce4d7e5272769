// vq410: PC front end of the VELNOR VQ-410 digitizing storage oscilloscope.

#include "platform/program_style.h"
#include "platform/termination_signals.h"
#include "shell/first_paint.h"
#include "shell/frm_dso.h"
#include "shell/program_icon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: vq410 [--help] [--version] [--screenshot FILE] [--first-paint]\n"
    "\n"
    "PC front end of the VELNOR VQ-410 two-channel digitizing storage oscilloscope.\n"
    "\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --screenshot FILE  start, save a PNG picture of the main window to FILE and exit\n"
    "  --first-paint      start, show the main window, print \"painted\" as soon as it is\n"
    "                     painted and exit, saving nothing (to time start-up)\n"
    "\n"
    "Environment:\n"
    "  VQ410_HOME   the program folder (setup, language and log files)\n"
    "  VQ410_COMn   the device behind COM port n (default /dev/ttyS(n-1))\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("vq410 %s\n", VQ410_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vq410"));
    QApplication::setApplicationVersion(QStringLiteral(VQ410_VERSION));
    // The desktop matches the windows to the menu entry vq410.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vq410"));
    vq::useProgramStyle();

    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("FILE"));
    parser.addOption(screenshot);
    const QCommandLineOption firstPaint(QStringLiteral("first-paint"));
    parser.addOption(firstPaint);
    if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "vq410: %s\n\n%s",
                     qPrintable(parser.errorText().isEmpty() ? QStringLiteral("unexpected argument")
                                                             : parser.errorText()),
                     kUsage);
        return 2;
    }

    // A termination signal closes the window as its close box does, so the
    // settings are saved. It is caught from here on; the event loop acts on it
    // once the window exists.
    vq::FrmDSO* mainWindow = nullptr;
    vq::onTerminationSignal([&mainWindow](int) {
        if (mainWindow) mainWindow->closeUnattended();
    });

    vq::FrmDSO window;
    mainWindow = &window;
    if (parser.isSet(screenshot) || parser.isSet(firstPaint)) window.setUnattended();
    // The icon goes to the desktop once the window is on screen (reading its
    // pictures and handing them over took a tenth of the start), or after a
    // second for a window the desktop has not shown.
    const auto giveIcon = [] {
        if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(vq::programIcon());
    };
    vq::afterFirstPaint(window, giveIcon);
    QTimer::singleShot(1000, &window, giveIcon);
    if (parser.isSet(firstPaint)) {
        // Left without closing the window: nothing is saved at exit. The line
        // marks the time to a painted window, without the teardown after it.
        vq::afterFirstPaint(window, [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    window.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        window.resize(window.sizeHint());  // a picture of the whole window, whatever the screen
        // Grabbed as soon as the event loop has shown and painted the window.
        QTimer::singleShot(0, &window, [&window, file] {
            const bool saved = window.grab().save(file, "PNG");
            if (!saved) std::fprintf(stderr, "vq410: cannot write %s\n", qPrintable(file));
            window.closeUnattended();
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    const int status = app.exec();
    if (!window.setupSaved()) {
        std::fprintf(stderr, "vq410: %s\n", qPrintable(window.setupFailure()));
        return status == 0 ? 1 : status;
    }
    return status;
}
