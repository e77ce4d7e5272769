#pragma once

#include "sim/instrument.h"

#include <optional>
#include <string>
#include <vector>

namespace vq::sim {

// Faults the transport injects; those that change answers live in InstrumentConfig.
struct LineFaults {
    bool silent = false;     // read and log everything, answer nothing
    bool garbage = false;    // replies are endless bytes without a terminator
    int shortBlock = -1;     // block length when >= 0
    int hangupAfter = -1;    // exit after this many handled lines when > 0
    int hangupInBlock = -1;  // exit after this many bytes of the first block when > 0
    int slowMs = 0;          // delay before every reply or block
};

struct Options {
    std::string linkPath;
    std::string logPath;
    bool fast = false;
    bool exitWithParent = false;
    bool verbose = false;
    InstrumentConfig instrument;
    LineFaults faults;
};

// The outcome of reading the command line: options to run with, or an exit
// code with the text to print (help and version on stdout, errors on stderr).
struct ParsedOptions {
    std::optional<Options> options;
    int exitCode = 0;
    std::string out;
    std::string err;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);

}  // namespace vq::sim
