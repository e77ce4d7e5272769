#include "sim/firmware_loop.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iostream>

namespace vq::sim {

namespace {

constexpr std::size_t kMaxLine = 64 * 1024;
// Commands waiting while a reply goes out; a real input buffer is far smaller.
constexpr std::size_t kMaxPendingLines = 4096;
constexpr std::size_t kGarbageBytes = 64 * 1024;
// Output is paced in slices of this many milliseconds at most.
constexpr int kPaceMs = 4;
// A change of the line settings is noticed within this time on a quiet line.
constexpr int kLineCheckMs = 100;

// Rounds up, because 0.3 ms cut to 0 would make poll return at once and the loop spin until the
// time came. A time already past gives 0, since poll takes a negative timeout as no timeout at
// all.
int msUntil(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point then) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
}

}  // namespace

// Port, instrument and options are held by reference and must outlive the loop. The faults are
// copied, so clearing them leaves the options as they were. The log may be null.
FirmwareLoop::FirmwareLoop(PtyPort& port, Instrument& instrument, const Options& options, Requests requests,
                           std::FILE* log)
    : port_(port),
      instrument_(instrument),
      options_(options),
      requests_(requests),
      log_(log),
      faults_(options.faults) {}

void FirmwareLoop::run() {
    reportLineSettings();
    while (!(hangUp_ && !sending())) {
        const auto now = Clock::now();
        pollfd fds[3] = {{requests_.stopFd, POLLIN, 0},
                         {port_.masterFd(), POLLIN, 0},
                         {requests_.clearFaultsFd, POLLIN, 0}};
        if (sending() && writeBlocked_) fds[1].events |= POLLOUT;
        const int ready = poll(fds, 3, pollTimeoutMs(now));
        if (ready < 0 && errno != EINTR) {
            std::cerr << "vq410-sim: poll failed\n";
            return;
        }
        reportLineSettings();
        if (ready > 0 && (fds[0].revents & POLLIN)) return;
        if (ready > 0 && (fds[2].revents & POLLIN)) clearFaults(Clock::now());
        if (ready > 0 && (fds[1].revents & POLLOUT)) writeBlocked_ = false;
        if (ready > 0 && (fds[1].revents & POLLIN)) readInput();
        // A garbage stream runs only until the next command arrives.
        if (outGarbage_ && sending() && !lines_.empty()) out_.clear(), outPos_ = 0;
        pumpOutput(Clock::now());
        interpretPending(Clock::now());
        pumpOutput(Clock::now());
    }
    lingerUntilRead();
}

// Says on standard output what the line is set to whenever that changes, so
// that whoever set it (the program, a terminal server) can be checked. It is
// looked at whenever the loop wakes, before what came is read, so a change
// made before a command is reported before that command's reply.
void FirmwareLoop::reportLineSettings() {
    const std::string settings = port_.settingsText();
    if (settings == lineReported_) return;
    lineReported_ = settings;
    std::cout << "line " << settings << std::endl;
}

void FirmwareLoop::lingerUntilRead() {
    // Closing the master discards what the program has not read yet; a hang-up
    // comes after the replies sent before it, as on a real line.
    // The kernel moves written bytes to the program's side a moment later, so
    // the line must have stayed empty for a while before it counts as read.
    const auto start = Clock::now();
    // A program that never reads cannot hold up the exit for more than about two seconds.
    const auto deadline = start + std::chrono::seconds(2);
    auto emptySince = start;
    for (auto now = start; now < deadline; now = Clock::now()) {
        if (port_.unreadByProgram() > 0)
            emptySince = now;
        else if (now - emptySince >= std::chrono::milliseconds(100))
            return;
        // Serves as the 10 ms pause between two looks at the line and still lets a stop request
        // through.
        pollfd stop{requests_.stopFd, POLLIN, 0};
        if (poll(&stop, 1, 10) > 0) return;
    }
}

void FirmwareLoop::clearFaults(Clock::time_point now) {
    char drained[64];
    // Several requests waiting in the descriptor count as one. It has to be non-blocking, or the
    // read after the last byte would hang the loop.
    while (read(requests_.clearFaultsFd, drained, sizeof drained) > 0) {
    }
    if (hangUp_) return;  // a hang-up already decided still happens
    faults_ = LineFaults{};
    instrument_.clearFaults();
    // A reply on its way finishes; an endless garbage stream or a reply still
    // held back by `slow` belongs to the fault and is dropped.
    if (sending() && (outGarbage_ || now < outStart_)) {
        out_.clear();
        outPos_ = 0;
        outGarbage_ = false;
    }
    std::cout << "faults cleared" << std::endl;
}

int FirmwareLoop::pollTimeoutMs(Clock::time_point now) const {
    if (sending()) {
        if (now < outStart_) return msUntil(now, outStart_);
        if (writeBlocked_) return 100;
        if (options_.fast) return 0;
        const double bps = port_.bytesPerSecond();
        const double msForOneByte = (1.0 - credit_) / bps * 1000.0;
        return std::max(kPaceMs, static_cast<int>(std::ceil(msForOneByte)));
    }
    if (!lines_.empty()) return now < busyUntil_ ? std::min(kLineCheckMs, msUntil(now, busyUntil_)) : 0;
    return kLineCheckMs;
}

// Reads until nothing is left, which needs a non-blocking master descriptor. Lines are taken after
// each chunk, so partial_ holds little more than one unfinished line.
void FirmwareLoop::readInput() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(port_.masterFd(), buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: all read for now
        partial_.append(buffer, static_cast<std::size_t>(n));
        takeLines();
    }
}

void FirmwareLoop::takeLines() {
    std::size_t start = 0;
    for (std::size_t lf; (lf = partial_.find('\n', start)) != std::string::npos; start = lf + 1) {
        // The view points into partial_, which is why the consumed part is erased only after the
        // loop. From "RUN\r\n*ID" the command "RUN" is queued and "*ID" stays for the next read.
        const std::string_view raw(partial_.data() + start, lf + 1 - start);
        if (log_) {
            std::fwrite(raw.data(), 1, raw.size(), log_);
            std::fflush(log_);
        }
        // This is the tail of an overlong line. It is logged like the rest but must not be taken
        // for a command.
        if (discarding_) {
            discarding_ = false;
            continue;
        }
        std::string command(raw.substr(0, raw.size() - 1));
        if (!command.empty() && command.back() == '\r') command.pop_back();
        if (lines_.size() >= kMaxPendingLines) {
            std::cerr << "vq410-sim: input buffer full, line dropped\n";
            continue;
        }
        lines_.push_back(std::move(command));
    }
    partial_.erase(0, start);
    if (partial_.size() > kMaxLine) {
        // No command is this long: drop it rather than grow without bound.
        if (log_) {
            std::fwrite(partial_.data(), 1, partial_.size(), log_);
            std::fflush(log_);
        }
        // The flag is still set when a further piece of the same line overflows, so the message
        // comes once per line.
        if (!discarding_) std::cerr << "vq410-sim: dropped a line longer than 64 KiB\n";
        partial_.clear();
        discarding_ = true;
    }
}

// Commands without a reply or busy time run one after another in a single pass. The first that
// starts output, keeps the instrument busy or hangs up leaves the rest queued.
void FirmwareLoop::interpretPending(Clock::time_point now) {
    while (!sending() && !hangUp_ && now >= busyUntil_ && !lines_.empty()) {
        const std::string command = std::move(lines_.front());
        lines_.pop_front();
        handle(command, now);
    }
}

void FirmwareLoop::handle(const std::string& command, Clock::time_point now) {
    if (command.find_first_not_of(" \t") == std::string::npos) return;
    const Response response = instrument_.handle(command);
    if (!response.understood)
        std::cerr << "vq410-sim: ignored: " << command << '\n';
    else if (options_.verbose)
        std::cerr << "vq410-sim: " << command << '\n';
    // Busy time counts from the moment of interpretation, not from the end of the reply.
    busyUntil_ = now + std::chrono::milliseconds(response.busyMs);
    const LineFaults& faults = faults_;
    const bool block = response.kind == Response::Kind::Block;
    const bool hangUpInBlock = block && faults.hangupInBlock > 0;
    if (!faults.silent && response.kind != Response::Kind::None) {
        const auto startAt = now + std::chrono::milliseconds(faults.slowMs);
        std::string bytes = response.bytes;
        // Both cuts may apply, and the shorter wins: a shortBlock of 500 with a hangupInBlock of
        // 800 sends 500 bytes.
        if (block && faults.shortBlock >= 0) bytes.resize(static_cast<std::size_t>(faults.shortBlock));
        if (hangUpInBlock)
            bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(faults.hangupInBlock)));
        const bool garbage = response.kind == Response::Kind::Line && faults.garbage;
        // Output counts as sending from here on, even while slowMs holds it back, so later
        // commands wait behind it.
        startOutput(garbage ? garbageBytes() : std::move(bytes), startAt, garbage);
    }
    if (hangUpInBlock) hangUp_ = true;
    // Blank lines returned earlier and do not count, ignored commands do. With hangupAfter at 3
    // the third command is still answered before the line drops.
    if (faults.hangupAfter > 0 && ++handled_ >= faults.hangupAfter) hangUp_ = true;
}

std::string FirmwareLoop::garbageBytes() {
    std::string bytes(kGarbageBytes, '\0');
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : bytes) {
        int b;
        // Line ends are drawn again, so a program waiting for the end of the reply never sees one.
        // The generator's fixed seed makes runs repeatable.
        do b = byte(garbageRandom_);
        while (b == '\n' || b == '\r');
        c = static_cast<char>(b);
    }
    return bytes;
}

void FirmwareLoop::startOutput(std::string bytes, Clock::time_point startAt, bool garbage) {
    out_ = std::move(bytes);
    outPos_ = 0;
    outGarbage_ = garbage;
    outStart_ = startAt;
    paceStarted_ = false;
    credit_ = 0;
}

// Sends what the line could have carried since the last call. Elapsed time earns credit in bytes,
// and each byte written uses up one.
void FirmwareLoop::pumpOutput(Clock::time_point now) {
    if (!sending() || now < outStart_ || writeBlocked_) return;
    std::size_t allowed = out_.size() - outPos_;
    if (!options_.fast) {
        // The rate is read at every slice: the program may change the baud rate at any time.
        const double bps = port_.bytesPerSecond();
        // The clock starts with the first slice due, so the delay before outStart_ earns no
        // credit.
        if (!paceStarted_) {
            paceStarted_ = true;
            lastPace_ = now;
        }
        credit_ += std::chrono::duration<double>(now - lastPace_).count() * bps;
        lastPace_ = now;
        // At 960 bytes per second the cap is 49 bytes. The added 1 keeps very slow rates going: at
        // 10 bytes per second 0.05 s alone is half a byte, and no whole byte would ever be
        // reached.
        credit_ = std::min(credit_, bps * 0.05 + 1);  // no burst after a stall
        allowed = std::min(allowed, static_cast<std::size_t>(credit_));
    }
    while (allowed > 0) {
        const ssize_t n =
            write(port_.masterFd(), out_.data() + outPos_, std::min<std::size_t>(allowed, 4096));
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                writeBlocked_ = true;
            } else {
                std::cerr << "vq410-sim: write failed, reply dropped\n";
                // Counting the reply as sent lets the code below clear it, so the next command is
                // not blocked behind it.
                outPos_ = out_.size();
            }
            break;
        }
        outPos_ += static_cast<std::size_t>(n);
        allowed -= static_cast<std::size_t>(n);
        credit_ -= static_cast<double>(n);
    }
    if (!sending()) {
        out_.clear();
        outPos_ = 0;
        outGarbage_ = false;
    }
}

}  // namespace vq::sim
