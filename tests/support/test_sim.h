#pragma once

// vq410-sim as a child process on its pseudo-terminal, with the log of every
// line it received, and the means to end a fault: clear it, thaw a frozen
// simulator or restart it on the same link.
//
// Every wait here handles pending events while it waits (so the program's
// timers, serial notifiers and repaints keep running) and is limited in real
// time, whatever time scale the program clock runs at.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace vq::test {

// Handles events in short slices until `done()` holds or `ms` of real time have passed.
template <typename Done>
bool waitUntil(Done done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= ms) return done();
        QTest::qWait(2);
    }
    return true;
}

class Sim {
public:
    // Starts the simulator with `args`, --fast unless `fast` is false, and
    // --link when `link` names a symlink to make; without one it links a path
    // of its own (device()), which goes away with the simulator, so a program
    // still holding it can never reach another test's simulator on a reused
    // terminal. Failures show in ok()/error().
    explicit Sim(QStringList args = {}, const QString& link = QString(), bool fast = true)
        : link_(link), fast_(fast) {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder for the simulator's log: ") + dir_.errorString();
            return;
        }
        logPath_ = dir_.filePath(QStringLiteral("sim.log"));
        if (link_.isEmpty()) link_ = dir_.filePath(QStringLiteral("tty"));
        launch(std::move(args));
    }
    ~Sim() { stop(); }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // The terminal of the simulator running now (a new one after restart()).
    QString path() const { return path_; }
    // The path a program opens: the simulator's link.
    QString device() const { return link_; }

    // The log's bytes as the simulator wrote them, a line still being written included.
    QByteArray log() const {
        QFile f(logPath_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The complete lines logged so far, without their CR LF (or bare LF).
    // A line whose LF has not been written yet is not among them.
    QStringList lines() const {
        const QByteArray bytes = log();
        QStringList out;
        qsizetype start = 0;
        for (qsizetype lf; (lf = bytes.indexOf('\n', start)) >= 0; start = lf + 1) {
            const qsizetype end = lf > start && bytes.at(lf - 1) == '\r' ? lf - 1 : lf;
            out << QString::fromLatin1(bytes.mid(start, end - start));
        }
        return out;
    }

    // A mark is the number of complete lines logged when it is taken: the
    // lines since it are those logged afterwards. Take it once the last line
    // it should follow has been logged (markAfter), not right after sending.
    qsizetype mark() const { return lines().size(); }
    QStringList linesSince(qsizetype mark) const { return lines().mid(mark); }
    // Waits for `line` to be logged, then takes the mark; on time-out the mark
    // is taken anyway, and what the test expects after it shows what is missing.
    qsizetype markAfter(const QString& line, int ms = 5000) const {
        waitForLine(line, 0, ms);
        return mark();
    }

    // Waits until `count` complete lines in all have been logged.
    bool waitForLines(qsizetype count, int ms = 5000) const {
        return waitUntil([&] { return lines().size() >= count; }, ms);
    }
    // Waits until a line equal to `line` has been logged after the mark.
    bool waitForLine(const QString& line, qsizetype mark = 0, int ms = 5000) const {
        return waitUntil([&] { return linesSince(mark).contains(line); }, ms);
    }
    // Waits until the log holds at least `bytes` bytes.
    bool waitForLog(qsizetype bytes, int ms = 5000) const {
        return waitUntil([&] { return log().size() >= bytes; }, ms);
    }
    // Waits until the simulator has exited; 0 only looks.
    bool waitForExit(int ms = 5000) {
        return waitUntil(
            [&] { return process_.state() == QProcess::NotRunning || process_.waitForFinished(0); }, ms);
    }

    // Ends every injected fault (SIGUSR1) and waits until the simulator has
    // said so on standard output. False when it did not within `ms`: it has
    // exited, is frozen, or was already hanging up (restart() it instead).
    bool clearFaults(int ms = 5000) {
        if (waitForExit(0)) return false;
        takeOutputLines();  // a late line from an earlier call must not count
        if (!sendSignal(SIGUSR1)) return false;
        bool cleared = false;
        waitUntil(
            [&] {
                cleared = cleared || takeOutputLines().contains(QStringLiteral("faults cleared"));
                return cleared || waitForExit(0);
            },
            ms);
        return cleared;
    }
    // The line settings the simulator reported last ("19200 8N1": speed, data
    // bits, parity, stop bits). It reports a change before it reads the next
    // command, so after a reply this is what that command met.
    QString lineSettings() {
        takeOutputLines();
        return lineSettings_;
    }
    // Waits until the simulator has reported `settings`.
    bool waitForLineSettings(const QString& settings, int ms = 5000) {
        return waitUntil([&] { return lineSettings() == settings; }, ms);
    }

    // Stops the simulator (SIGSTOP) and waits until it is stopped: it reads
    // and answers nothing, while the terminal stays open. False when it is not running.
    bool freeze(int ms = 5000) {
        return !waitForExit(0) && sendSignal(SIGSTOP) && waitUntil([&] { return stopped(); }, ms);
    }
    // Lets a frozen simulator go on (SIGCONT) and waits until it runs.
    bool thaw(int ms = 5000) {
        return !waitForExit(0) && sendSignal(SIGCONT) && waitUntil([&] { return !stopped(); }, ms);
    }
    // Ends this simulator, frozen or not, and starts a fresh one with `args`,
    // the same --link, --fast and log file (the log goes on, so marks stay
    // valid). A program that opened the link can open it again; path() is the
    // new terminal. True when the new simulator is up.
    bool restart(QStringList args = {}) {
        stop();
        if (!dir_.isValid()) return false;
        error_.clear();
        path_.clear();
        process_.readAllStandardOutput();
        process_.readAllStandardError();
        lineSettings_.clear();
        launch(std::move(args));
        return ok();
    }

    // Ends the simulator: asked first, killed when it does not go.
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        sendSignal(SIGCONT);  // a frozen simulator handles SIGTERM only once it runs again
        if (!waitForExit(5000)) {
            process_.kill();
            waitForExit(2000);
        }
    }

private:
    void launch(QStringList args) {
        const QString program = qEnvironmentVariable("VQ410_SIM");
        if (program.isEmpty()) {
            error_ = QStringLiteral("VQ410_SIM is not set; this test needs the simulator");
            return;
        }
        if (fast_) args << QStringLiteral("--fast");
        args << QStringLiteral("--exit-with-parent") << QStringLiteral("--log") << logPath_;
        if (!link_.isEmpty()) args << QStringLiteral("--link") << link_;
        process_.start(program, args);
        // The first line is the terminal's path; the program may be running meanwhile.
        waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 10000);
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        if (path_.isEmpty())
            error_ = QStringLiteral("simulator printed no device path (%1); stderr: ")
                         .arg(process_.errorString()) +
                     QString::fromLocal8Bit(process_.readAllStandardError());
    }

    bool sendSignal(int number) {
        const qint64 pid = process_.processId();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), number) == 0;
    }

    // The complete lines the simulator has printed since the last call; its
    // line settings reports are noted on the way.
    QStringList takeOutputLines() {
        while (process_.waitForReadyRead(0)) {
        }  // what the pipe holds already
        QStringList out;
        while (process_.canReadLine()) {
            out << QString::fromLocal8Bit(process_.readLine()).trimmed();
            if (out.last().startsWith(QLatin1String("line "))) lineSettings_ = out.last().mid(5);
        }
        return out;
    }

    // Whether the process is stopped by a signal, from the state field of /proc/PID/stat.
    bool stopped() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');  // the command name may hold blanks
        return close >= 0 && close + 2 < text.size() && text.at(close + 2) == 'T';
    }

    QTemporaryDir dir_;
    QString link_;
    bool fast_ = true;
    QString logPath_;
    QString path_;
    QString error_;
    QString lineSettings_;
    QProcess process_;
};

}  // namespace vq::test

#define VQ_REQUIRE_SIM(sim) QVERIFY2((sim).ok(), qPrintable((sim).error()))
