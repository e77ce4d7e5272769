#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <termios.h>

// The test's end of a simulator's serial line, opened and set up with termios
// as a serial program would.
class LineEnd {
public:
    LineEnd() = default;
    ~LineEnd();
    LineEnd(const LineEnd&) = delete;
    LineEnd& operator=(const LineEnd&) = delete;

    // Opens the terminal at `path` (or a link to it) at `baud` (a termios
    // speed constant) with one or two stop bits.
    bool open(const QString& path, speed_t baud = B19200, bool twoStopBits = false);
    void close();

    void send(const QByteArray& command);  // appends CR LF
    void sendRaw(const QByteArray& bytes);
    QByteArray readLine(int timeoutMs = 5000);  // up to and including LF, or what came
    QByteArray readBytes(int count, int timeoutMs = 5000);
    // Everything that arrives until the line has been quiet for quietMs.
    QByteArray readUntilQuiet(int quietMs, int timeoutMs = 10000);
    QByteArray query(const QByteArray& command);  // the reply without its LF

    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// One running simulator and the test's end of its serial line.
class SimSession : public LineEnd {
public:
    SimSession() = default;
    ~SimSession();

    // Starts the simulator with `args` and opens its terminal (see LineEnd::open).
    bool start(const QStringList& args = {}, speed_t baud = B19200, bool twoStopBits = false);

    const QString& path() const { return path_; }
    QProcess& process() { return process_; }
    QString errorText() const { return error_; }

private:
    QProcess process_;
    QString path_;
    QString error_;
};

// The simulator's executable, from the environment the test runner sets.
QString simulatorPath();

// A fresh file name under the build's test output folder.
QString testOutputPath(const QString& name);

// The 500 samples of a waveform block.
QList<int> samplesOf(const QByteArray& block);
