#pragma once

#include "sim/signal_model.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vq::sim {

// What the firmware is built with: the signals on its inputs and the faults
// that change its answers.
struct InstrumentConfig {
    Source ch1{Shape::Sine, 1.0, 1000.0, 0.0};
    Source ch2{Shape::Square, 0.5, 1000.0, 0.5};
    double noiseVolts = 0.0;
    std::uint64_t seed = 1;
    int autosetMs = 1000;
    bool noEcho = false;   // setting queries never return the value set
    bool ch2Null = false;  // no probe on channel 2: its scale reads "Null"
};

// The instrument's answer to one command line.
struct Response {
    enum class Kind { None, Line, Block };
    Kind kind = Kind::None;
    std::string bytes;  // the reply line with its LF, or the whole block
    int busyMs = 0;     // time the instrument is busy after the command
    bool understood = true;
};

inline constexpr int kBlockBytes = 1014;
inline constexpr int kHeaderBytes = 14;

// The command interpreter and state of the VQ-410's firmware.
class Instrument {
public:
    explicit Instrument(InstrumentConfig config);

    // One command line without its terminator.
    Response handle(std::string_view line);

    bool remote() const { return remote_; }

    // Ends the faults that change answers (no-echo); an absent probe stays absent.
    void clearFaults() { config_.noEcho = false; }

private:
    void reset();
    Response query(const std::string& header);
    Response setting(const std::string& header, const std::string& value);
    Response action(const std::string& header);

    Channel channel(int n) const;
    int settingIndex(const std::string& header, int fallback) const;
    std::optional<double> triggerNow() const;
    // A running instrument takes a new acquisition; a stopped one keeps the last.
    void acquire();
    Trace trace(int n) const;
    std::string measurement(const std::string& item);
    std::string block(int n);
    void autoset();

    InstrumentConfig config_;
    std::map<std::string, std::string> settings_;
    int voltsRow_[2] = {8, 8};
    int timeRow_ = 16;
    double offset_[2] = {0, 0};
    double delay_ = 0;
    double triggerLevel_ = 0;
    bool running_ = true;
    bool remote_ = false;
    std::uint64_t acquisitions_ = 0;
    double lastCentre_ = 0;
    std::uint64_t lastSeed_ = 0;
};

}  // namespace vq::sim
