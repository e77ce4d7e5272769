/*
 * Opens a pseudo-terminal pair that acts as a serial line: the master carries the simulator's
 * bytes, and another program opens the slave by its path. The slave stays open here too, so the
 * line settings and the unread count can be asked of it. A symbolic link can give the slave a path
 * of the caller's choosing; the destructor removes it.
 */
#include "sim/pty_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vq::sim {

namespace {

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) throw systemError("tcgetattr");
    cfmakeraw(&settings);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) throw systemError("tcsetattr");
}

// A speed_t is a code that need not equal the rate, so it is mapped by name. On zero,
// bytesPerSecond assumes 9600 and settingsText says "other".
int baudOf(speed_t speed) {
    switch (speed) {
        case B50:
            return 50;
        case B75:
            return 75;
        case B110:
            return 110;
        case B134:
            return 134;
        case B150:
            return 150;
        case B200:
            return 200;
        case B300:
            return 300;
        case B600:
            return 600;
        case B1200:
            return 1200;
        case B1800:
            return 1800;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        default:
            return 0;  // B0 or an unusual rate
    }
}

int dataBitsOf(const termios& settings) {
    switch (settings.c_cflag & CSIZE) {
        case CS5:
            return 5;
        case CS6:
            return 6;
        case CS7:
            return 7;
        default:
            return 8;
    }
}

}  // namespace

PtyPort::PtyPort() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) throw systemError("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) throw systemError("grantpt/unlockpt");
    char name[PATH_MAX];
    if (ptsname_r(master_, name, sizeof name) != 0) throw systemError("ptsname_r");
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw systemError("open " + slavePath_);
    // A fresh pty echoes and turns CR into LF; a serial line does neither.
    makeRaw(slave_);
    makeRaw(master_);
    // FirmwareLoop reads the master until nothing is left; in blocking mode that last read would
    // stall the loop.
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) throw systemError("fcntl");
}

PtyPort::~PtyPort() {
    if (!linkPath_.empty()) {
        char target[PATH_MAX];
        // readlink adds no terminating zero, so the text is built from the returned length.
        const ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
        // Remove the link only while it is still ours.
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_)
            unlink(linkPath_.c_str());
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

double PtyPort::bytesPerSecond() const {
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0) return 9600.0 / 10;
    // Counts the bits on the wire per byte: 8N1 gives 1 + 8 + 1 = 10, so 9600 baud carries 960
    // bytes per second; 7E2 gives 11, about 873.
    int bits = 1 + dataBitsOf(settings);  // start and data bits
    if (settings.c_cflag & PARENB) bits += 1;
    bits += (settings.c_cflag & CSTOPB) ? 2 : 1;
    const int baud = baudOf(cfgetospeed(&settings));
    // A rate the table does not know is paced as a common line would be.
    return static_cast<double>(baud > 0 ? baud : 9600) / bits;
}

std::string PtyPort::settingsText() const {
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0) return "unknown";
    // PARODD matters only while PARENB is set, so PARENB is tested first. The whole text reads
    // like "9600 8N1".
    const char parity = !(settings.c_cflag & PARENB) ? 'N' : (settings.c_cflag & PARODD) ? 'O' : 'E';
    const int baud = baudOf(cfgetospeed(&settings));
    return (baud > 0 ? std::to_string(baud) : std::string("other")) + ' ' +
           std::to_string(dataBitsOf(settings)) + parity + ((settings.c_cflag & CSTOPB) ? '2' : '1');
}

// Counts bytes that have reached the slave and wait to be read. A failed query counts as 0, so
// FirmwareLoop's wait before a hang-up can end.
int PtyPort::unreadByProgram() const {
    int count = 0;
    if (ioctl(slave_, FIONREAD, &count) != 0) return 0;
    return count;
}

void PtyPort::link(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so a leftover link whose target is gone is found and
    // replaced too.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode))
            throw std::runtime_error(path + " exists and is not a symbolic link; not replacing it");
        if (unlink(path.c_str()) != 0) throw systemError("unlink " + path);
    }
    if (symlink(slavePath_.c_str(), path.c_str()) != 0) throw systemError("symlink " + path);
    // Set only after success, so the destructor has no path to check when symlink failed on the
    // first call.
    linkPath_ = path;
}

}  // namespace vq::sim
