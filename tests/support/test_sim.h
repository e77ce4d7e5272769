#pragma once

// vq410-sim as a child process on its pseudo-terminal, with the log of every
// line it received.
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
    // --link when `link` names a symlink to make. Failures show in ok()/error().
    explicit Sim(QStringList args = {}, const QString& link = QString(), bool fast = true) {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder for the simulator's log: ") + dir_.errorString();
            return;
        }
        logPath_ = dir_.filePath(QStringLiteral("sim.log"));
        const QString program = qEnvironmentVariable("VQ410_SIM");
        if (program.isEmpty()) {
            error_ = QStringLiteral("VQ410_SIM is not set; this test needs the simulator");
            return;
        }
        if (fast) args << QStringLiteral("--fast");
        args << QStringLiteral("--exit-with-parent") << QStringLiteral("--log") << logPath_;
        if (!link.isEmpty()) args << QStringLiteral("--link") << link;
        process_.start(program, args);
        if (!process_.waitForStarted(10000)) {
            error_ = QStringLiteral("simulator did not start: ") + process_.errorString();
            return;
        }
        // Nothing of the program runs yet, so a blocking read of the first line is fine.
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {}
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        if (path_.isEmpty())
            error_ = QStringLiteral("simulator printed no device path; stderr: ") +
                     QString::fromLocal8Bit(process_.readAllStandardError());
    }
    ~Sim() { stop(); }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString path() const { return path_; }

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
        return waitUntil([&] { return process_.state() == QProcess::NotRunning || process_.waitForFinished(0); },
                         ms);
    }
    // Ends the simulator: asked first, killed when it does not go.
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }

private:
    QTemporaryDir dir_;
    QString logPath_;
    QString path_;
    QString error_;
    QProcess process_;
};

}  // namespace vq::test

#define VQ_REQUIRE_SIM(sim) QVERIFY2((sim).ok(), qPrintable((sim).error()))
