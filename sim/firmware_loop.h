#pragma once

#include "sim/instrument.h"
#include "sim/options.h"
#include "sim/pty_port.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <string>

namespace vq::sim {

// The instrument's serial firmware: one thread that reads command lines into a
// buffer, interprets them in order and sends each reply at the line's pace.
// While a reply is going out no further command is interpreted, but input keeps
// being read, so nothing is lost.
class FirmwareLoop {
public:
    // stopFd becomes readable when the simulator is asked to end.
    FirmwareLoop(PtyPort& port, Instrument& instrument, const Options& options, int stopFd,
                 std::FILE* log);

    void run();

private:
    using Clock = std::chrono::steady_clock;

    void lingerUntilRead();
    void readInput();
    void takeLines();
    void interpretPending(Clock::time_point now);
    void handle(const std::string& command, Clock::time_point now);
    void startOutput(std::string bytes, Clock::time_point startAt, bool garbage);
    void pumpOutput(Clock::time_point now);
    int pollTimeoutMs(Clock::time_point now) const;
    bool sending() const { return outPos_ < out_.size(); }
    std::string garbageBytes();

    PtyPort& port_;
    Instrument& instrument_;
    const Options& options_;
    int stopFd_;
    std::FILE* log_;

    std::string partial_;
    bool discarding_ = false;  // an overlong line is being dropped up to its LF
    std::deque<std::string> lines_;

    std::string out_;
    std::size_t outPos_ = 0;
    bool outGarbage_ = false;
    Clock::time_point outStart_{};
    bool paceStarted_ = false;
    Clock::time_point lastPace_{};
    double credit_ = 0;
    bool writeBlocked_ = false;

    Clock::time_point busyUntil_{};
    int handled_ = 0;
    bool hangUp_ = false;
    std::mt19937 garbageRandom_{4104};
};

}  // namespace vq::sim
