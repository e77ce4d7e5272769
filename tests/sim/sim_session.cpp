/*
 * Starts a simulator as a child process and talks to it over the terminal whose path it prints.
 * SimSession::start reads that path from the first output line and opens it through LineEnd::open;
 * after that commands go out through sendRaw, and replies are collected up to a line end, a byte
 * count or a pause. These calls share one non-blocking descriptor, so they wait with poll, and the
 * readers return what has arrived when the time is up or the line hangs up. Callers therefore have
 * to check the length or the ending of a reply.
 */
#include "sim_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

QString simulatorPath() {
    return qEnvironmentVariable("VQ410_SIM");
}

QString testOutputPath(const QString& name) {
    QString folder = qEnvironmentVariable("VQ410_TEST_OUTPUT");
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    // A file left by an earlier run is removed, so a test cannot read old contents as its own.
    QFile::remove(path);
    return path;
}

QList<int> samplesOf(const QByteArray& block) {
    QList<int> samples;
    // Samples follow a 14-byte header, two bytes each, high byte first: 1014 bytes give (1014 -
    // 14) / 2 = 500. The condition asks for both bytes, so an odd last byte is ignored and a block
    // under 16 bytes gives an empty list.
    for (int k = 0; 15 + 2 * k < block.size(); ++k) {
        const auto hi = static_cast<unsigned char>(block[14 + 2 * k]);
        const auto lo = static_cast<unsigned char>(block[15 + 2 * k]);
        // The bytes were made unsigned so that a low byte above 127 does not spill into the high
        // one; the cast then restores the sign. FF CE becomes -50.
        samples.append(static_cast<qint16>(hi << 8 | lo));
    }
    return samples;
}

LineEnd::~LineEnd() {
    close();
}

void LineEnd::close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 stored, a second close does nothing, so open, the destructors and a test may each
    // call it.
    fd_ = -1;
}

bool LineEnd::open(const QString& path, speed_t baud, bool twoStopBits) {
    close();
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_NONBLOCK makes
    // a full line return EAGAIN, which sendRaw answers by waiting.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios settings{};
    tcgetattr(fd_, &settings);
    // Raw mode switches off echo, line editing and the translation of CR and LF, any of which
    // would alter commands or the binary blocks.
    cfmakeraw(&settings);
    cfsetispeed(&settings, baud);
    cfsetospeed(&settings, baud);
    if (twoStopBits)
        settings.c_cflag |= CSTOPB;
    else
        settings.c_cflag &= ~CSTOPB;
    tcsetattr(fd_, TCSANOW, &settings);
    return true;
}

SimSession::~SimSession() {
    close();
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(1000);
    }
}

bool SimSession::start(const QStringList& args, speed_t baud, bool twoStopBits) {
    const QString program = simulatorPath();
    if (program.isEmpty()) {
        error_ = "VQ410_SIM is not set";
        return false;
    }
    // Separate channels keep error output out of the line that announces the path; it is quoted in
    // the message when no path comes.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, QStringList{"--exit-with-parent"} + args);
    if (!process_.waitForStarted(5000)) {
        error_ = "simulator did not start: " + process_.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (!process_.canReadLine() && timer.elapsed() < 5000) process_.waitForReadyRead(100);
    path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    if (path_.isEmpty()) {
        error_ = "no terminal path announced; stderr: " + process_.readAllStandardError();
        return false;
    }
    if (!open(path_, baud, twoStopBits)) {
        error_ = "cannot open " + path_;
        return false;
    }
    return true;
}

void LineEnd::sendRaw(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may accept just a part of the bytes, so done moves on by what was taken and the
        // loop offers the rest.
        const ssize_t n = write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN) {
            return;  // the line hung up: nothing can be sent any more
        } else {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

void LineEnd::send(const QByteArray& command) {
    sendRaw(command + "\r\n");
}

namespace {

// Waits up to ms for bytes and appends what is there; false when none came.
bool readSome(int fd, QByteArray& into, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, n);
    return true;
}

}  // namespace

QByteArray LineEnd::readLine(int timeoutMs) {
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    // Byte by byte, so nothing after the line is consumed.
    while (!data.endsWith('\n') && timer.elapsed() < timeoutMs) {
        // Waiting in slices of 50 ms lets the loop look at its time limit regularly. A wake-up
        // without POLLIN means an error or a hang-up with nothing left to read.
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        if (!(p.revents & POLLIN)) break;
        char c;
        if (read(fd_, &c, 1) == 1)
            data.append(c);
        else
            break;
    }
    return data;
}

QByteArray LineEnd::readBytes(int count, int timeoutMs) {
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (data.size() < count && timer.elapsed() < timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        if (!(p.revents & POLLIN)) break;
        char buffer[4096];
        // Asks for no more than is still missing, so the start of the next reply stays in the line
        // for the next call.
        const ssize_t n = read(fd_, buffer, std::min<size_t>(sizeof buffer, size_t(count - data.size())));
        if (n <= 0) break;
        data.append(buffer, n);
    }
    return data;
}

QByteArray LineEnd::readUntilQuiet(int quietMs, int timeoutMs) {
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && readSome(fd_, data, quietMs)) {
    }
    return data;
}

QByteArray LineEnd::query(const QByteArray& command) {
    send(command);
    QByteArray reply = readLine();
    // A reply without LF was cut off by the time limit or a hang-up and is returned as it came. An
    // empty result may thus be an empty line or no answer at all.
    if (reply.endsWith('\n')) reply.chop(1);
    return reply;
}
