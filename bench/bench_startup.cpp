// Start-up of the real program against a bare Qt 6 main window built by this
// project (peer_bare_window), started the same way in the same run.
//   bench_startup [ROUNDS]   (default 20; each round starts the program, then the peer)
// On an X display (DISPLAY set; scripts/bench uses xvfb-run): process start
// to the window's first whole picture in the X server, seen through the
// Damage extension. Offscreen: process start to the "painted" line of
// --first-paint (the window shown and painted, nothing encoded or saved).
// Each start must then exit cleanly. Medians with their quartiles over the
// rounds; the ratio is the median of each round's own ratio.
// Memory: resident set of the idle window once it has settled.

#include "bench_summary.h"
#include "x_first_pixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Milliseconds from the start of the process to its "painted" line and, on
// an X display, to its window's first whole picture in the X server.
struct StartTimes {
    double paintedMs = -1;
    double pixelsMs = -1;
};

// Both times are -1 when the line or the pixels do not come or the program
// does not then exit cleanly. `pixels` is null offscreen.
StartTimes startToFirstPaint(const Program& program, vqbench::XFirstPixels* pixels) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const auto msSince = [start](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - start).count();
    };
    const pid_t pid = spawn(program, "--first-paint", output[1]);
    ::close(output[1]);
    if (pixels) pixels->watch(pid);
    std::string said;
    StartTimes times;
    // Until the program has closed its output (it has ended) and, on an X
    // display, its pixels are in; the server may report them after the end.
    const auto deadline = start + std::chrono::seconds(20);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (pixels && pixels->handleEvents() && times.pixelsMs < 0)
            times.pixelsMs = msSince(*pixels->pixelsAt());
        if (ended && (!pixels || times.pixelsMs >= 0)) break;
        pollfd fds[2] = {{ended ? -1 : output[0], POLLIN, 0}, {pixels ? pixels->fd() : -1, POLLIN, 0}};
        if (::poll(fds, 2, 100) < 0 && errno != EINTR) break;
        if (fds[0].revents) {
            char buffer[64];
            const ssize_t n = ::read(output[0], buffer, sizeof buffer);
            if (n <= 0) {
                ended = true;
                continue;
            }
            said.append(buffer, size_t(n));
            if (times.paintedMs < 0 && said.find("painted\n") != std::string::npos)
                times.paintedMs = msSince(std::chrono::steady_clock::now());
        }
    }
    ::close(output[0]);
    if (!ended) kill(pid, SIGKILL);
    if (!exitedCleanly(pid) || times.paintedMs < 0 || (pixels && times.pixelsMs < 0)) return {};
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

// `rounds` starts of each program, taken in turn, on the platform set now.
struct StartFigures {
    std::vector<double> program, bare;              // start to the "painted" line
    std::vector<double> programPixels, barePixels;  // start to the first pixels, on an X display
    bool failed = true;
};

StartFigures timeStarts(const Program& vq410, const Program& bare, int rounds,
                        vqbench::XFirstPixels* pixels) {
    // One start each first, so that neither pays for the first read of the libraries.
    startToFirstPaint(vq410, pixels);
    startToFirstPaint(bare, pixels);
    StartFigures f;
    for (int i = 0; i < rounds; ++i) {
        for (auto [program, painted, pixelsIn] :
             {std::tuple{&vq410, &f.program, &f.programPixels}, std::tuple{&bare, &f.bare, &f.barePixels}}) {
            const StartTimes times = startToFirstPaint(*program, pixels);
            if (times.paintedMs < 0) {
                std::fprintf(stderr, "%s --first-paint failed\n", program->name);
                return f;
            }
            painted->push_back(times.paintedMs);
            pixelsIn->push_back(times.pixelsMs);
        }
    }
    f.failed = false;
    return f;
}

void printSeries(const char* what, const std::vector<double>& program, const std::vector<double>& bare) {
    const vqbench::Spread p = vqbench::spreadOf(program), b = vqbench::spreadOf(bare);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size() && i < bare.size(); ++i)
        ratios.push_back(program[i] / bare[i]);
    const vqbench::Spread r = vqbench::spreadOf(ratios);
    std::printf(
        "%s, %zu rounds: vq410 median %.1f ms (quartiles %.1f-%.1f, min %.1f, max %.1f), "
        "bare Qt main window %.1f ms (quartiles %.1f-%.1f, min %.1f, max %.1f); ratio of the medians %.2fx, "
        "each round's ratio median %.2fx (quartiles %.2f-%.2f, min %.2f, max %.2f)\n",
        what, p.runs, p.median, p.lower, p.upper, p.min, p.max, b.median, b.lower, b.upper, b.min, b.max,
        p.median / b.median, r.median, r.lower, r.upper, r.min, r.max);
}

// The row of a start-up figure: the medians with their quartiles, and the
// median of each round's own ratio with its quartiles: a round's two starts
// follow each other, so a change in the machine's load falls on both.
vqbench::Row startRow(const char* figure, const std::vector<double>& program, const std::vector<double>& bare,
                      const char* target) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size() && i < bare.size(); ++i)
        ratios.push_back(program[i] / bare[i]);
    const vqbench::Spread p = vqbench::spreadOf(program), b = vqbench::spreadOf(bare),
                          r = vqbench::spreadOf(ratios);
    return {figure, vqbench::withQuartiles("%.1f", p, " ms"),
            "bare Qt main window " + vqbench::withQuartiles("%.1f", b, " ms"),
            vqbench::times(r.median) + " (quartiles " + vqbench::format("%.2f", r.lower) + "–" +
                vqbench::format("%.2fx", r.upper) + ")",
            target};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString benchFolder = QCoreApplication::applicationDirPath();
    const QString programFolder = benchFolder + QStringLiteral("/../bin");
    const Program vq410{"vq410", (programFolder + QStringLiteral("/vq410")).toStdString()};
    const Program bare{"bare Qt main window",
                       (benchFolder + QStringLiteral("/peer_bare_window")).toStdString()};
    Environment environment(programFolder);

    const StartFigures offscreen = timeStarts(vq410, bare, rounds, nullptr);
    if (offscreen.failed) return 1;
    printSeries("start to first paint, offscreen", offscreen.program, offscreen.bare);
    // On an X display (run under xvfb-run) the figure is the window's first
    // whole picture in the X server, as the user gets it.
    StartFigures onX;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        vqbench::XFirstPixels pixels;
        if (!pixels.usable()) {
            std::fprintf(stderr, "the X display has no Damage extension\n");
            return 1;
        }
        Environment::usePlatform("xcb");
        onX = timeStarts(vq410, bare, rounds, &pixels);
        Environment::usePlatform("offscreen");
        if (onX.failed) return 1;
        printSeries("start to the painted line, on the X display", onX.program, onX.bare);
        printSeries("start to first pixels in the X server", onX.programPixels, onX.barePixels);
    }

    const double programMiB = idleResidentMiB(vq410), bareMiB = idleResidentMiB(bare);
    if (programMiB <= 0 || bareMiB <= 0) {
        std::fprintf(stderr, "the resident memory could not be read\n");
        return 1;
    }
    std::printf("resident memory of the idle window: vq410 %.1f MB, bare Qt main window %.1f MB\n",
                programMiB, bareMiB);

    std::vector<vqbench::Row> rows;
    if (!onX.failed)
        rows.push_back(startRow("start to first pixels on an X display (Xvfb)", onX.programPixels,
                                onX.barePixels, "<= 1.8x"));
    rows.push_back(startRow("start to first paint, offscreen", offscreen.program, offscreen.bare, "-"));
    rows.push_back({"resident memory, idle window", vqbench::format("%.1f MB", programMiB),
                    vqbench::format("bare Qt main window %.1f MB", bareMiB),
                    vqbench::times(programMiB / bareMiB), "<= 1.5x"});
    vqbench::printSummary("startup", rows);
    return 0;
}
