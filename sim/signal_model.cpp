#include "sim/signal_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace vq::sim {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Time constant of the front end: 100 MHz bandwidth, 20 MHz with the limit on.
double timeConstant(const Channel& channel) {
    const double bandwidth = channel.bandwidthLimit ? 20e6 : 100e6;
    return 1.0 / (kTwoPi * bandwidth);
}

// The source as the front end passes it: the DC part and the peak of the
// alternating part, in volts at the probe tip.
struct Passed {
    double dc;
    double peak;
};

Passed passed(const Channel& channel) {
    if (!channel.present || channel.coupling == Coupling::GND) return {0, 0};
    const Source& s = channel.source;
    double peak = std::fabs(s.amplitude);
    if (s.shape == Shape::Sine) {
        const double ratio = s.frequency * kTwoPi * timeConstant(channel);
        peak /= std::sqrt(1 + ratio * ratio);
    }
    return {channel.coupling == Coupling::AC ? 0.0 : s.dc, peak};
}

// Displayed volts per volt at the probe tip.
double gain(const Channel& channel) {
    return channel.probeFactor * (channel.invert ? -1.0 : 1.0);
}

// The alternating part normalised to -1..1 at time t.
double shapeAt(const Channel& channel, double t) {
    const Source& s = channel.source;
    if (s.frequency <= 0) return 0;
    if (s.shape == Shape::Sine) return std::sin(kTwoPi * s.frequency * t);
    const double period = 1.0 / s.frequency;
    double phase = std::fmod(t, period);
    if (phase < 0) phase += period;
    const double tau = timeConstant(channel);
    // Each edge settles exponentially from the opposite level.
    if (phase < period / 2) return 1 - 2 * std::exp(-phase / tau);
    return -(1 - 2 * std::exp(-(phase - period / 2) / tau));
}

// Time after phase 0 at which the normalised shape crosses u with a rising
// (or falling) slope; u lies strictly inside -1..1.
double crossing(const Channel& channel, double u, bool falling) {
    const Source& s = channel.source;
    const double period = 1.0 / s.frequency;
    if (s.shape == Shape::Sine) {
        const double angle = falling ? std::numbers::pi - std::asin(u) : std::asin(u);
        double t = angle / (kTwoPi * s.frequency);
        if (t < 0) t += period;
        return t;
    }
    const double tau = timeConstant(channel);
    if (falling) return period / 2 + tau * std::log(2 / (1 + u));
    return tau * std::log(2 / (1 - u));
}

}  // namespace

double displayedVolts(const Channel& channel, double t) {
    const Passed p = passed(channel);
    return gain(channel) * (p.dc + p.peak * shapeAt(channel, t));
}

double displayedMax(const Channel& channel) {
    const Passed p = passed(channel);
    const double g = gain(channel);
    return std::max(g * (p.dc + p.peak), g * (p.dc - p.peak));
}

double displayedMin(const Channel& channel) {
    const Passed p = passed(channel);
    const double g = gain(channel);
    return std::min(g * (p.dc + p.peak), g * (p.dc - p.peak));
}

std::optional<double> triggerTime(const Channel& channel, double level, bool falling) {
    const Passed p = passed(channel);
    const double g = gain(channel);
    if (p.peak <= 0 || g == 0 || channel.source.frequency <= 0) return std::nullopt;
    const double u = (level / g - p.dc) / p.peak;
    if (!(u > -1 && u < 1)) return std::nullopt;
    // An inverted trace rises where the source falls.
    return crossing(channel, u, g < 0 ? !falling : falling);
}

Trace sampleTrace(const Channel& channel, double secondsPerDiv, double centreTime, double noiseVolts,
                  std::uint64_t seed) {
    Trace trace{};
    if (!channel.display) return trace;
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, noiseVolts > 0 ? noiseVolts : 1.0);
    const bool noisy = noiseVolts > 0 && channel.present;
    for (int k = 0; k < kSamples; ++k) {
        const double t = centreTime + double(k - kSamples / 2) / kUnitsPerDiv * secondsPerDiv;
        double volts = displayedVolts(channel, t);
        if (noisy) volts += noise(random) * channel.probeFactor;
        const double units = std::round(volts / channel.voltsPerDiv * kUnitsPerDiv);
        trace[k] = static_cast<std::int16_t>(std::clamp(units, -32768.0, 32767.0));
    }
    return trace;
}

}  // namespace vq::sim
