#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vq::sim {

inline constexpr int kSamples = 500;
inline constexpr int kUnitsPerDiv = 50;

enum class Shape { Sine, Square };

// The signal at the probe tip: shape, peak amplitude, frequency and DC level.
struct Source {
    Shape shape = Shape::Sine;
    double amplitude = 1.0;
    double frequency = 1000.0;
    double dc = 0.0;
};

enum class Coupling { AC = 0, DC = 1, GND = 2 };

// One input channel: its source and the front-end settings that shape the trace.
struct Channel {
    Source source;
    bool present = true;  // false: no probe connected, the input reads nothing
    bool display = true;
    bool invert = false;
    bool bandwidthLimit = false;
    Coupling coupling = Coupling::DC;
    double probeFactor = 1.0;
    double voltsPerDiv = 1.0;
};

// Volts the channel shows at time t (seconds), after coupling, probe and inversion.
double displayedVolts(const Channel& channel, double t);

// Highest and lowest displayed volts over a period.
double displayedMax(const Channel& channel);
double displayedMin(const Channel& channel);

// The time within one period at which the displayed signal crosses `level` with
// the given slope; none when the level lies outside the signal's range.
std::optional<double> triggerTime(const Channel& channel, double level, bool falling);

using Trace = std::array<std::int16_t, kSamples>;

// 500 samples in display units; sample k is taken at centre + (k - 250) / 50 * secondsPerDiv.
// noiseVolts > 0 adds Gaussian noise drawn from `seed`, so one seed gives one trace.
Trace sampleTrace(const Channel& channel, double secondsPerDiv, double centreTime, double noiseVolts,
                  std::uint64_t seed);

}  // namespace vq::sim
