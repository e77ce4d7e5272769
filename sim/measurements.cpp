#include "sim/measurements.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace vq::sim {

namespace {

// Below this swing (display units) the record holds no edges to time.
constexpr double kMinSwingUnits = 4;

struct Levels {
    double max, min;
    double top, base;  // the levels the trace dwells on (a sine's peaks, a square's flats)
};

// The most frequent sample value above (or below) the middle: the level the
// trace dwells on; the extreme when nothing lies on that side.
double dwellLevel(const Trace& trace, double mid, bool upper, double fallback) {
    std::map<int, int> counts;
    for (const std::int16_t s : trace)
        if (upper ? s > mid : s < mid) ++counts[s];
    int best = 0;
    double level = fallback;
    for (const auto& [value, count] : counts) {
        // Ties go to the outer value.
        if (count > best || (count == best && upper)) {
            best = count;
            level = value;
        }
    }
    return level;
}

Levels levelsOf(const Trace& trace) {
    const auto [lo, hi] = std::minmax_element(trace.begin(), trace.end());
    const double mid = (double(*hi) + double(*lo)) / 2;
    return {double(*hi), double(*lo), dwellLevel(trace, mid, true, *hi), dwellLevel(trace, mid, false, *lo)};
}

// Positions (in samples, interpolated) where the trace crosses the middle
// level; a crossing counts once the trace has passed a band around it.
struct Edges {
    std::vector<double> rising, falling;
    std::vector<int> risingAt, fallingAt;  // the sample just before each crossing
};

Edges edgesOf(const Trace& s, const Levels& levels) {
    Edges edges;
    const double swing = levels.top - levels.base;
    if (swing < kMinSwingUnits) return edges;
    const double mid = levels.base + swing / 2;
    const double band = swing / 10;
    enum class Side { Unknown, Low, High } side = Side::Unknown;
    int lastBelow = -1, lastAbove = -1;
    for (int i = 0; i < kSamples; ++i) {
        if (s[i] < mid)
            lastBelow = i;
        else
            lastAbove = i;
        if (s[i] >= mid + band) {
            if (side == Side::Low && lastBelow >= 0) {
                const int j = lastBelow;
                edges.rising.push_back(j + (mid - s[j]) / double(s[j + 1] - s[j]));
                edges.risingAt.push_back(j);
            }
            side = Side::High;
        } else if (s[i] <= mid - band) {
            if (side == Side::High && lastAbove >= 0) {
                const int j = lastAbove;
                edges.falling.push_back(j + (s[j] - mid) / double(s[j] - s[j + 1]));
                edges.fallingAt.push_back(j);
            }
            side = Side::Low;
        }
    }
    return edges;
}

// 10 % to 90 % of the swing around the crossing after sample j; none when
// the edge begins or ends outside the record.
std::optional<double> transition(const Trace& s, const Levels& levels, int j, bool rising) {
    const double swing = levels.top - levels.base;
    const double low = levels.base + swing / 10, high = levels.top - swing / 10;
    // Rising: back to the last sample at or under 10 %, on to the first at or over 90 %.
    const auto before = [&](int k) { return rising ? s[k] <= low : s[k] >= high; };
    const auto after = [&](int k) { return rising ? s[k] >= high : s[k] <= low; };
    int k = j;
    while (k >= 0 && !before(k)) --k;
    int m = j + 1;
    while (m < kSamples && !after(m)) ++m;
    if (k < 0 || m >= kSamples) return std::nullopt;
    const double startLevel = rising ? low : high, endLevel = rising ? high : low;
    const double start = k + (startLevel - s[k]) / double(s[k + 1] - s[k]);
    const double end = m - 1 + (endLevel - s[m - 1]) / double(s[m] - s[m - 1]);
    return end - start;
}

std::optional<double> mean(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / double(values.size());
}

std::optional<double> periodOf(const Edges& e) {
    const auto& crossings = e.rising.size() >= 2 ? e.rising : e.falling;
    if (crossings.size() < 2) return std::nullopt;
    return (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

// Mean time from each crossing of one kind to the next crossing of the other.
std::optional<double> width(const std::vector<double>& from, const std::vector<double>& to) {
    std::vector<double> widths;
    for (const double a : from) {
        const auto next = std::upper_bound(to.begin(), to.end(), a);
        if (next != to.end()) widths.push_back(*next - a);
    }
    return mean(widths);
}

std::optional<double> transitionTime(const Trace& s, const Levels& levels, const Edges& e, bool rising) {
    std::vector<double> times;
    for (const int j : rising ? e.risingAt : e.fallingAt)
        if (const auto t = transition(s, levels, j, rising)) times.push_back(*t);
    return mean(times);
}

// Average and RMS over whole periods when the record holds one, else over all of it.
std::pair<int, int> wholePeriods(const Edges& e) {
    if (e.rising.size() < 2) return {0, kSamples};
    return {int(std::ceil(e.rising.front())), int(std::ceil(e.rising.back()))};
}

std::optional<double> timeItem(const Trace& s, const Levels& levels, const Edges& e, std::string_view item) {
    const auto period = periodOf(e);
    if (item == "FREQ") return period ? std::optional(1 / *period) : std::nullopt;
    if (item == "PER") return period;
    if (item == "RIS") return transitionTime(s, levels, e, true);
    if (item == "FALL") return transitionTime(s, levels, e, false);
    if (item == "PWID") return width(e.rising, e.falling);
    if (item == "NWID") return width(e.falling, e.rising);
    if (item == "PDUT") {
        const auto positive = width(e.rising, e.falling);
        if (!period || !positive) return std::nullopt;
        return *positive / *period * 100;
    }
    return std::nullopt;
}

}  // namespace

Reading measureTrace(const Trace& trace, double voltsPerDiv, double secondsPerDiv, std::string_view item) {
    const double volts = voltsPerDiv / kUnitsPerDiv;
    const double seconds = secondsPerDiv / kUnitsPerDiv;
    const Levels levels = levelsOf(trace);
    const Edges edges = edgesOf(trace, levels);

    if (item == "VPP") return Reading::of((levels.max - levels.min) * volts);
    if (item == "VAMP") return Reading::of((levels.top - levels.base) * volts);
    if (item == "VHI") return Reading::of(levels.top * volts);
    if (item == "VLO") return Reading::of(levels.base * volts);
    if (item == "VMAX") return Reading::of(levels.max * volts);
    if (item == "VMIN") return Reading::of(levels.min * volts);
    if (item == "VAV" || item == "VRMS") {
        const auto [first, end] = wholePeriods(edges);
        double sum = 0, squares = 0;
        for (int k = first; k < end; ++k) {
            sum += trace[k];
            squares += double(trace[k]) * trace[k];
        }
        const double n = std::max(1, end - first);
        return Reading::of((item == "VAV" ? sum / n : std::sqrt(squares / n)) * volts);
    }

    static constexpr std::string_view kTimeItems[] = {"FREQ", "PER", "RIS", "FALL", "PWID", "NWID", "PDUT"};
    if (std::find(std::begin(kTimeItems), std::end(kTimeItems), item) == std::end(kTimeItems)) return {};
    const auto value = timeItem(trace, levels, edges, item);
    if (!value) return {Reading::Kind::NoEdges, 0};
    // Percent is already a ratio; every other time item is counted in samples.
    return Reading::of(item == "FREQ" ? *value / seconds : item == "PDUT" ? *value : *value * seconds);
}

}  // namespace vq::sim
