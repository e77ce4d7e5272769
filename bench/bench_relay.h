#pragma once

// The live benchmarks' relay: a pseudo-terminal standing between the
// simulator and whatever reads the line (the window, or a terminal server),
// which passes the bytes on as they come and notes when it hands over each
// block's last byte.

#include "bench_line.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace vqbench {

inline std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A pseudo-terminal for the reader (the window, or a terminal server), its
// bytes passed to and from the simulator's as they come, with the time each
// block was asked for and the time its last byte was handed on. That time is
// taken just before the last bytes are written, so the window can never see
// them before it is noted.
class Relay {
public:
    explicit Relay(const QString& simPath) {
        sim_ = vqbench::openRawLine(simPath);
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (sim_ < 0 || master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        path_ = QString::fromLocal8Bit(ptsname(master_));
        // Raw from the start, and kept open so that the reader's closing and
        // reopening the port never hangs the terminal up.
        keptSlave_ = vqbench::openRawLine(path_);
        if (keptSlave_ < 0 || pipe(stop_) != 0) {
            path_.clear();
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Relay() {
        if (thread_.joinable()) {
            const char c = 0;
            (void)::write(stop_[1], &c, 1);
            thread_.join();
        }
        for (int fd : {sim_, master_, keptSlave_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
    }
    // The device the reader opens; empty when the relay could not be set up.
    const QString& path() const { return path_; }
    std::int64_t lastBlockEndNs() const { return lastBlockEnd_.load(); }
    std::int64_t lastRequestNs() const { return lastRequest_.load(); }

private:
    static bool writeAll(int fd, const char* data, ssize_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd, data, size_t(n));
            if (w <= 0) return false;
            data += w;
            n -= w;
        }
        return true;
    }

    void run() {
        char buffer[4096];
        for (;;) {
            pollfd fds[3] = {{master_, POLLIN, 0}, {sim_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 3, -1) < 0) continue;
            if (fds[2].revents) return;
            if (fds[0].revents & POLLIN) {
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0 && writeAll(sim_, buffer, n)) noteRequests(buffer, n);
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = ::read(sim_, buffer, sizeof buffer);
                if (n <= 0) continue;
                if (blockLeft_ > 0 && blockLeft_ <= n) lastBlockEnd_.store(nowNs());
                if (writeAll(master_, buffer, n) && blockLeft_ > 0)
                    blockLeft_ -= int(std::min<ssize_t>(n, blockLeft_));
            }
        }
    }

    // A block request makes the next kBlockSize bytes from the simulator a block.
    void noteRequests(const char* data, ssize_t n) {
        for (ssize_t i = 0; i < n; ++i) {
            if (data[i] != '\n' && data[i] != '\r') {
                line_ += data[i];
                continue;
            }
            if (line_ == vq::commands::waveformRequest(1).toStdString() ||
                line_ == vq::commands::waveformRequest(2).toStdString()) {
                blockLeft_ = vq::kBlockSize;
                lastRequest_.store(nowNs());
            }
            line_.clear();
        }
    }

    int sim_ = -1, master_ = -1, keptSlave_ = -1;
    int stop_[2] = {-1, -1};
    QString path_;
    std::string line_;
    int blockLeft_ = 0;
    std::atomic<std::int64_t> lastBlockEnd_{-1};
    std::atomic<std::int64_t> lastRequest_{-1};
    std::thread thread_;
};

}  // namespace vqbench
