// Start-up of the real program against a bare Qt 6 main window built by this
// project (peer_bare_window), both offscreen, started the same way in the same run.
//   bench_startup [STARTS]   (default 15 of each)
// Start: process start to exit with --first-paint (the window shown, exit as
// soon as it is painted, nothing encoded or saved), the median of STARTS,
// the two programs started in turn so that the machine's load falls on both.
// Memory: resident set of the idle window once it has settled.

#include "bench_summary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    const char* name;
    std::string path;
};

// The environment both programs start in: offscreen, a program folder and a
// runtime folder of the benchmark's own.
class Environment {
public:
    explicit Environment(const QString& shippedFolder) {
        const QDir shipped(shippedFolder);
        for (const QFileInfo& file : shipped.entryInfoList(QDir::Files))
            if (!file.isExecutable()) QFile::copy(file.filePath(), home_.filePath(file.fileName()));
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("VQ410_HOME", home_.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
};

// Started with its output discarded; -1 when it cannot be started.
pid_t spawn(const Program& program, const char* option) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
    if (option) argv.push_back(const_cast<char*>(option));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

bool exitedCleanly(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Milliseconds from the start of the process to its exit after the first paint; -1 on failure.
double startToFirstPaintMs(const Program& program) {
    const auto start = std::chrono::steady_clock::now();
    if (!exitedCleanly(spawn(program, "--first-paint"))) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

long residentKiB(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The resident set once it has not changed for half a second (at least one
// second after the start, at most five).
double idleResidentMiB(const Program& program) {
    const pid_t pid = spawn(program, nullptr);
    if (pid < 0) return -1;
    std::vector<long> samples;
    for (int tick = 0; tick < 50; ++tick) {
        QThread::msleep(100);
        samples.push_back(residentKiB(pid));
        if (samples.back() < 0) break;
        if (tick >= 10 && std::equal(samples.end() - 5, samples.end() - 1, samples.end() - 4)) break;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return samples.back() / 1024.0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString benchFolder = QCoreApplication::applicationDirPath();
    const QString programFolder = benchFolder + QStringLiteral("/../bin");
    const Program vq410{"vq410", (programFolder + QStringLiteral("/vq410")).toStdString()};
    const Program bare{"bare Qt main window",
                       (benchFolder + QStringLiteral("/peer_bare_window")).toStdString()};
    Environment environment(programFolder);

    // One start each first, so that neither pays for the first read of the libraries.
    startToFirstPaintMs(vq410);
    startToFirstPaintMs(bare);
    std::vector<double> programMs, bareMs;
    for (int i = 0; i < starts; ++i) {
        for (auto [program, times] : {std::pair{&vq410, &programMs}, std::pair{&bare, &bareMs}}) {
            const double ms = startToFirstPaintMs(*program);
            if (ms < 0) {
                std::fprintf(stderr, "%s --first-paint failed\n", program->name);
                return 1;
            }
            times->push_back(ms);
        }
    }
    const double programStart = median(programMs), bareStart = median(bareMs);
    std::printf(
        "start to first paint, median of %d: vq410 %.1f ms (min %.1f, max %.1f), "
        "bare Qt main window %.1f ms (min %.1f, max %.1f)\n",
        starts, programStart, *std::min_element(programMs.begin(), programMs.end()),
        *std::max_element(programMs.begin(), programMs.end()), bareStart,
        *std::min_element(bareMs.begin(), bareMs.end()), *std::max_element(bareMs.begin(), bareMs.end()));

    const double programMiB = idleResidentMiB(vq410), bareMiB = idleResidentMiB(bare);
    if (programMiB <= 0 || bareMiB <= 0) {
        std::fprintf(stderr, "the resident memory could not be read\n");
        return 1;
    }
    std::printf("resident memory of the idle window: vq410 %.1f MB, bare Qt main window %.1f MB\n",
                programMiB, bareMiB);

    using vqbench::format;
    vqbench::printSummary("startup", {{"start to first paint", format("%.1f ms", programStart),
                                       format("bare Qt main window %.1f ms", bareStart),
                                       vqbench::times(programStart / bareStart), "<= 2.2x"},
                                      {"resident memory, idle window", format("%.1f MB", programMiB),
                                       format("bare Qt main window %.1f MB", bareMiB),
                                       vqbench::times(programMiB / bareMiB), "<= 1.5x"}});
    return 0;
}
