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
    // Descriptors that become readable when a signal asks for something.
    struct Requests {
        int stopFd = -1;         // end the simulator
        int clearFaultsFd = -1;  // end every injected fault
    };

    FirmwareLoop(PtyPort& port, Instrument& instrument, const Options& options, Requests requests,
                 std::FILE* log);

    void run();

private:
    using Clock = std::chrono::steady_clock;

    void reportLineSettings();
    void lingerUntilRead();
    void clearFaults(Clock::time_point now);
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
    Requests requests_;
    std::FILE* log_;
    LineFaults faults_;  // the injected faults until they are cleared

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
    std::string lineReported_;  // the line settings last printed
};

}  // namespace vq::sim
