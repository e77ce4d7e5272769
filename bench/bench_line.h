#pragma once

// What the live benchmarks share: a program folder of their own, the
// simulator on its pseudo-terminal, and a plain termios client of it.

#include "link/commands.h"
#include "link/protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace vqbench {

inline QString binFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
}

// VQ410_HOME is a folder of the benchmark's own, holding the shipped files.
class ProgramFolder {
public:
    // In the system's folder for temporary files unless `parent` is given.
    explicit ProgramFolder(const QString& parent = QString())
        : dir_(parent.isEmpty() ? QDir::tempPath() + QStringLiteral("/vq410-XXXXXX")
                                : parent + QStringLiteral("/vq410-XXXXXX")) {
        const QDir shipped(binFolder());
        for (const QFileInfo& file : shipped.entryInfoList(QDir::Files))
            if (!file.isExecutable()) QFile::copy(file.filePath(), dir_.filePath(file.fileName()));
        qputenv("VQ410_HOME", dir_.path().toLocal8Bit());
    }
    // The setup's baud rate, for the windows made from now on.
    bool setBaud(int baud) {
        QFile setup(dir_.filePath(QStringLiteral("default.dso")));
        if (!setup.open(QIODevice::ReadWrite)) return false;
        QByteArray text = setup.readAll();
        const qsizetype at = text.indexOf("RS232,5,");
        const qsizetype end = at < 0 ? -1 : text.indexOf(',', at + 8);
        if (end < 0) return false;
        text.replace(at + 8, end - at - 8, QByteArray::number(baud));
        return setup.resize(0) && setup.write(text) == text.size();
    }

private:
    QTemporaryDir dir_;
};

// vq410-sim on its pseudo-terminal, paced at the line's baud rate unless fast.
class Sim {
public:
    explicit Sim(bool fast) {
        QStringList args{QStringLiteral("--exit-with-parent")};
        if (fast) args << QStringLiteral("--fast");
        // VQ410_SIM names another simulator to measure against.
        const QString program = qEnvironmentVariable("VQ410_SIM", binFolder() + QStringLiteral("/vq410-sim"));
        process_.start(program, args);
        if (!process_.waitForStarted(5000)) return;
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
        }
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Sim() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
    }
    // Empty when the simulator did not start.
    const QString& path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

// Raw mode at 19200 baud, which also paces the simulator on the other side.
inline int openRawLine(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B19200);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Reads and drops whatever the line still brings until it has been silent
// for `quietMs`: the rest of a block a client before this one left unread
// would otherwise be taken for the start of the next, and would arrive while
// the loop sleeps, in one read.
inline void drainLine(int fd, int quietMs = 150) {
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0) return;
        if (::read(fd, buffer, sizeof buffer) <= 0) return;
    }
}

// A plain client's block: the request written, then every byte the line holds
// taken as soon as it is there, until the block is whole. False on a time-out
// or when what came is not the channel's block from its header on. With
// `asleepMs`, the client first sleeps that long after the request, so most of
// the block is read at once.
inline bool readBlockRaw(int fd, int channel, int asleepMs = 0) {
    const QByteArray request = vq::commands::line(vq::commands::waveformRequest(channel));
    if (::write(fd, request.constData(), size_t(request.size())) != request.size()) return false;
    if (asleepMs > 0) {
        const timespec pause{asleepMs / 1000, (asleepMs % 1000) * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
    char buffer[vq::kBlockSize];
    int got = 0;
    while (got < vq::kBlockSize) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return false;
        const ssize_t n = ::read(fd, buffer + got, size_t(vq::kBlockSize - got));
        if (n <= 0) return false;
        got += int(n);
    }
    const QByteArray label = "CH" + QByteArray::number(channel);
    return buffer[0] == '#' && QByteArrayView(buffer + vq::kHeaderSize - 3, 3) == label;
}

}  // namespace vqbench
