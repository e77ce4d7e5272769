#pragma once

// The CPU time of the X server the benchmark's windows draw on, when it runs
// on this machine: found as the peer of a connection to DISPLAY's socket.
// Drawing a window costs the server too, so it is counted with the program.

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/types.h>

#include <ctime>

namespace vqbench {

class XServerCpu {
public:
    XServerCpu() {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(connection)) {
            ucred peer{};
            socklen_t size = sizeof peer;
            if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                peer.pid > 0 && clock_getcpuclockid(peer.pid, &clock_) == 0)
                pid_ = peer.pid;
        }
        xcb_disconnect(connection);
    }

    // False offscreen, on a display of another machine, or where the server's clock cannot be read.
    bool available() const { return pid_ > 0 && seconds() >= 0; }
    pid_t pid() const { return pid_; }
    // The CPU time the server has used so far; -1 when unknown.
    double seconds() const {
        timespec t{};
        if (pid_ <= 0 || clock_gettime(clock_, &t) != 0) return -1;
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

private:
    pid_t pid_ = -1;
    clockid_t clock_{};
};

}  // namespace vqbench
