// Start-up of the real program against a bare Qt 6 main window built by this
// project (peer_bare_window), started the same way in the same run.
//   bench_startup [STARTS]   (default 15 of each)
// Start: process start to the "painted" line of --first-paint (the window
// shown and painted, nothing encoded or saved; the teardown that follows is
// not counted), the median of STARTS, the two programs started in turn so
// that the machine's load falls on both. Each must then exit cleanly.
// Offscreen always; on the X display as well when DISPLAY is set (xvfb-run).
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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

struct Program {
    const char* name;
    std::string path;
};

// The environment both programs start in: a program folder and a runtime
// folder of the benchmark's own; the platform is chosen for each series.
class Environment {
public:
    explicit Environment(const QString& shippedFolder) {
        const QDir shipped(shippedFolder);
        for (const QFileInfo& file : shipped.entryInfoList(QDir::Files))
            if (!file.isExecutable()) QFile::copy(file.filePath(), home_.filePath(file.fileName()));
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        usePlatform("offscreen");
        qputenv("VQ410_HOME", home_.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    static void usePlatform(const char* platform) { qputenv("QT_QPA_PLATFORM", platform); }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
};

// Started with its error output discarded and its standard output to
// `outputFd`, or discarded too when that is -1; -1 when it cannot be started.
pid_t spawn(const Program& program, const char* option, int outputFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    else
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

// Milliseconds from the start of the process to its "painted" line and to its exit.
struct StartTimes {
    double paintedMs = -1;
    double exitMs = -1;
};

// Both times are -1 when the line does not come or the program does not then exit cleanly.
StartTimes startToFirstPaint(const Program& program) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const auto msSinceStart = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const pid_t pid = spawn(program, "--first-paint", output[1]);
    ::close(output[1]);
    std::string said;
    char buffer[64];
    StartTimes times;
    for (ssize_t n; times.paintedMs < 0 && (n = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, size_t(n));
        if (said.find("painted\n") != std::string::npos) times.paintedMs = msSinceStart();
    }
    ::close(output[0]);
    if (!exitedCleanly(pid) || times.paintedMs < 0) return {};
    times.exitMs = msSinceStart();
    return times;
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

// The medians of `starts` starts of each program, taken in turn, on the platform set now.
struct StartFigures {
    double program = -1, bare = -1;  // start to the "painted" line
    double programMin = 0, programMax = 0, bareMin = 0, bareMax = 0;
    double programExit = -1, bareExit = -1;  // start to exit
};

StartFigures timeStarts(const Program& vq410, const Program& bare, int starts) {
    // One start each first, so that neither pays for the first read of the libraries.
    startToFirstPaint(vq410);
    startToFirstPaint(bare);
    std::vector<double> programMs, bareMs, programExitMs, bareExitMs;
    for (int i = 0; i < starts; ++i) {
        for (auto [program, painted, exited] :
             {std::tuple{&vq410, &programMs, &programExitMs}, std::tuple{&bare, &bareMs, &bareExitMs}}) {
            const StartTimes times = startToFirstPaint(*program);
            if (times.paintedMs < 0) {
                std::fprintf(stderr, "%s --first-paint failed\n", program->name);
                return {};
            }
            painted->push_back(times.paintedMs);
            exited->push_back(times.exitMs);
        }
    }
    const auto [programMin, programMax] = std::minmax_element(programMs.begin(), programMs.end());
    const auto [bareMin, bareMax] = std::minmax_element(bareMs.begin(), bareMs.end());
    return {median(programMs), median(bareMs), *programMin,           *programMax,
            *bareMin,          *bareMax,       median(programExitMs), median(bareExitMs)};
}

void printStarts(const char* where, int starts, const StartFigures& f) {
    std::printf(
        "start to first paint%s, median of %d: vq410 %.1f ms (min %.1f, max %.1f), "
        "bare Qt main window %.1f ms (min %.1f, max %.1f); to exit: vq410 %.1f ms, bare %.1f ms\n",
        where, starts, f.program, f.programMin, f.programMax, f.bare, f.bareMin, f.bareMax, f.programExit,
        f.bareExit);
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

    const StartFigures offscreen = timeStarts(vq410, bare, starts);
    if (offscreen.program < 0) return 1;
    printStarts(", offscreen", starts, offscreen);
    // On an X display (run under xvfb-run) the bare window sets up its fonts
    // before its first paint too, as a window on a desktop does.
    StartFigures onX;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        Environment::usePlatform("xcb");
        onX = timeStarts(vq410, bare, starts);
        Environment::usePlatform("offscreen");
        if (onX.program < 0) return 1;
        printStarts(", on the X display", starts, onX);
    }

    const double programMiB = idleResidentMiB(vq410), bareMiB = idleResidentMiB(bare);
    if (programMiB <= 0 || bareMiB <= 0) {
        std::fprintf(stderr, "the resident memory could not be read\n");
        return 1;
    }
    std::printf("resident memory of the idle window: vq410 %.1f MB, bare Qt main window %.1f MB\n",
                programMiB, bareMiB);

    using vqbench::format;
    const auto startRow = [](const char* figure, double program, double peer, const char* target) {
        return vqbench::Row{figure, format("%.1f ms", program), format("bare Qt main window %.1f ms", peer),
                            vqbench::times(program / peer), target};
    };
    std::vector<vqbench::Row> rows = {
        startRow("start to first paint, offscreen", offscreen.program, offscreen.bare, "<= 2.2x"),
        startRow("start to exit after the first paint, offscreen", offscreen.programExit, offscreen.bareExit,
                 "-")};
    if (onX.program >= 0)
        rows.push_back(
            startRow("start to first paint, on an X display (Xvfb)", onX.program, onX.bare, "<= 2.2x"));
    rows.push_back({"resident memory, idle window", format("%.1f MB", programMiB),
                    format("bare Qt main window %.1f MB", bareMiB), vqbench::times(programMiB / bareMiB),
                    "<= 1.5x"});
    vqbench::printSummary("startup", rows);
    return 0;
}
