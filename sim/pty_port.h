#pragma once

#include <string>

namespace vq::sim {

// The instrument's end of a pseudo-terminal pair. The slave side is the
// "serial port" the program opens; the simulator keeps its own slave
// descriptor open, so the program closing and reopening the port never hangs
// the line up, and reads the line settings the program made from it.
class PtyPort {
public:
    PtyPort();  // throws std::runtime_error
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Bytes per second at the line settings currently set on the slave.
    double bytesPerSecond() const;

    // The line settings currently set on the slave as "BAUD 8N1": speed,
    // data bits, parity (N, E, O) and stop bits.
    std::string settingsText() const;

    // Bytes written to the line that the program has not read yet.
    int unreadByProgram() const;

    // Makes `path` a symlink to the slave (replacing a stale symlink); throws
    // std::runtime_error when path exists and is not a symlink.
    void link(const std::string& path);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace vq::sim
