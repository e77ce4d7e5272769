// Start-up time and idle memory of the real program, offscreen.
//   bench_startup [PATH_TO_vq410]
// Prints the median of 10 starts to the main window grabbed (process start to
// exit after the first paint, an upper bound of start to window shown), and
// the resident memory of the idle main window.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString programPath(int argc, char** argv) {
    if (argc > 1) return QString::fromLocal8Bit(argv[1]);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vq410");
}

QProcessEnvironment offscreen(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VQ410_HOME"), home);
    return env;
}

long residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString program = programPath(argc, argv);
    const QString shipped = QFileInfo(program).absolutePath();
    QTemporaryDir home;
    for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.dso"), QStringLiteral("dso_*")}))
        QFile::copy(shipped + QLatin1Char('/') + name, home.filePath(name));

    std::vector<double> startMs;
    for (int run = 0; run < 10; ++run) {
        QProcess p;
        p.setProcessEnvironment(offscreen(home.path()));
        QElapsedTimer t;
        t.start();
        p.start(program, {QStringLiteral("--screenshot"), home.filePath(QStringLiteral("shot.png"))});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::fprintf(stderr, "vq410 failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        startMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(startMs.begin(), startMs.end());
    std::printf("start to main window painted (process, median of 10): %.1f ms (min %.1f, max %.1f)\n",
                (startMs[4] + startMs[5]) / 2, startMs.front(), startMs.back());

    QProcess idle;
    idle.setProcessEnvironment(offscreen(home.path()));
    idle.start(program, {});
    if (!idle.waitForStarted(10000)) return 1;
    QThread::sleep(2);
    std::printf("resident memory of the idle main window: %.1f MB\n", residentKiB(idle.processId()) / 1024.0);
    idle.terminate();
    idle.waitForFinished(10000);
    return 0;
}
