#pragma once

// What the benchmarks of the line's limit share: the simulator paced at a
// given speed, a plain client's block at that speed, and vq410-cli timed
// from its start to its end.

#include "bench_line.h"

#include <QElapsedTimer>
#include <QProcess>

#include <termios.h>

namespace vqbench {

// The line's limit: a block of 1014 bytes and its 12-byte request, ten bits a byte.
inline double lineLimitBlocksPerSecond(int baud) {
    return baud / ((1014.0 + 12.0) * 10.0);
}

inline speed_t speedOf(int baud) {
    return baud == 115200 ? B115200 : B19200;
}

// Raw mode at `baud`, which also paces the simulator on the other side.
inline int openRawLineAt(const QString& path, int baud) {
    const int fd = openRawLine(path);
    if (fd < 0) return -1;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfsetspeed(&tio, speedOf(baud));
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// The time the simulator takes to deliver one block at the line's pace: the
// request written by a plain client until the block's last byte is read.
// The median of `rounds`; 0 when a block did not come whole.
inline double simBlockMs(const QString& path, int baud, int rounds) {
    const int fd = openRawLineAt(path, baud);
    if (fd < 0) return 0;
    drainLine(fd);
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        if (!readBlockRaw(fd, 1)) {
            ::close(fd);
            return 0;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    ::close(fd);
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// vq410-cli from its start to its end, in ms; negative when it failed.
inline double cliMs(const QStringList& arguments) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(binFolder() + QStringLiteral("/vq410-cli"), arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "vq410-cli %s: %s\n", qPrintable(arguments.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace vqbench
