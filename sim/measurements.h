#pragma once

#include "sim/signal_model.h"

#include <optional>
#include <string_view>

namespace vq::sim {

// What the instrument can tell of one measurement item.
struct Reading {
    enum class Kind { Value, NoEdges, Unknown };
    Kind kind = Kind::Unknown;
    double value = 0;  // volts, hertz, seconds or percent

    static Reading of(double v) { return {Kind::Value, v}; }
};

// An automatic measurement ("VPP", "FREQ", ...) computed from the 500 samples
// of a trace as it is sent, in base units. Voltage items always have a value;
// time items need edges in the record (NoEdges otherwise). An item the
// instrument does not know is Unknown.
Reading measureTrace(const Trace& trace, double voltsPerDiv, double secondsPerDiv, std::string_view item);

}  // namespace vq::sim
