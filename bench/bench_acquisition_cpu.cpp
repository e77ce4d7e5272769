// CPU used by the program while it acquires both channels in real time from
// the simulator paced at 19200 baud, offscreen.
//   bench_acquisition_cpu [SECONDS]   (default 20)

#include "acquisition/trace_state.h"
#include "shell/frm_dso.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");

    QTemporaryDir home;
    for (const QString& name : QDir(bin).entryList({QStringLiteral("*.dso"), QStringLiteral("dso_*")}))
        QFile::copy(bin + QLatin1Char('/') + name, home.filePath(name));
    qputenv("VQ410_HOME", home.path().toLocal8Bit());

    QProcess sim;
    sim.start(bin + QStringLiteral("/vq410-sim"), {});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    qputenv("VQ410_COM2", sim.readLine().trimmed());

    int blocks = 0;
    {
        vq::FrmDSO window;
        window.show();
        window.controls().cbCh2->click();
        window.controls().cmdStart->click();
        if (!window.channel().Connected()) {
            std::fprintf(stderr, "connecting failed\n");
            return 1;
        }
        QObject::connect(&window.channel(), &vq::CommandChannel::blockArrived, [&blocks] { ++blocks; });
        const double cpuStart = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpuStart;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        std::printf(
            "acquiring both channels at 19200 baud for %.1f s: %d blocks, CPU %.2f s = %.2f %% of one core\n",
            elapsed, blocks, cpu, 100.0 * cpu / elapsed);
        window.close();
    }
    sim.terminate();
    sim.waitForFinished();
    return 0;
}
