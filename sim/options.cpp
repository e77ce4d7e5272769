/*
 * Turns the command line into a complete set of options, or into an exit code with the text to
 * print. parseOptions walks the arguments once, left to right, and stops at the first error or at
 * a request for help or version. Options with a value go through a table of setters that write
 * straight into one local Options, while fault kinds go through applyFault because it words its
 * own errors. That local is copied into the result at the very end, so a caller sees either every
 * setting or none.
 */
#include "sim/options.h"

#include "sim/scales.h"

#include <functional>
#include <map>

namespace vq::sim {

namespace {

constexpr const char* kVersion = "vq410-sim 1.0 (VELNOR VQ-410 firmware simulator)\n";

// The defaults and ranges quoted in this text are not computed. The values in force are the
// initialisers of InstrumentConfig and the checks in applyFault and parseOptions, so a change
// there must be repeated here. The 1014 is kBlockBytes.
constexpr const char* kHelp = R"(Usage: vq410-sim [OPTION]...
Plays a VELNOR VQ-410 oscilloscope on a pseudo-terminal. The first line on
standard output is the path of the terminal to open as the instrument's serial port.

Line:
  --link PATH          also make PATH a symbolic link to that terminal (a stale
                       link is replaced; the link is removed on exit)
  --log FILE           append every line received, byte for byte with its CR LF
  --fast               send at full speed instead of the baud rate set on the line
  --exit-with-parent   exit when the process that started the simulator ends
  --verbose            report every command handled on standard error

Signals (volts at the probe tip, hertz):
  --ch1-amp V  --ch1-freq HZ  --ch1-dc V   channel 1 sine (1.0 V peak, 1000 Hz, 0 V)
  --ch2-amp V  --ch2-freq HZ  --ch2-dc V   channel 2 square (0.5 V peak, 1000 Hz, 0.5 V)
  --noise V            add Gaussian noise of V volts RMS to both channels
  --seed N             seed of the noise (1)
  --autoset-ms MS      time the instrument is busy after ":AUT" (1000)
  --ch2-null           no probe on channel 2: ":CHAN2:SCAL?" answers "Null"

Faults (--fault KIND, repeatable):
  silent               read and log everything, answer nothing
  no-echo              setting queries never answer the value that was set
  garbage              query replies are random bytes without a line end, streamed
                       (up to 64 KiB) until the next command arrives
  short-block=N        waveform blocks are only N bytes long (0 <= N < 1014)
  hangup-after=N       exit after handling N command lines (the line hangs up)
  hangup-in-block=N    send the first N bytes of the first waveform block asked
                       for, then exit (1 <= N < 1014): the line hangs up mid-block
  slow=MS              every reply or block starts MS milliseconds after its request
  nul-reply            the same as --ch2-null

  --help               show this help and exit
  --version            show the version and exit
SIGUSR1 ends every fault above (not nul-reply) and prints "faults cleared".
Exit status: 0 on SIGTERM or SIGINT, 1 when the terminal cannot be made, 2 on a usage error.
)";

// Parses as a floating-point number first and then compares it with its own truncation. "2.5"
// becomes 2, differs and is refused, while "1e3" passes as 1000. Empty text gives no value.
std::optional<int> wholeNumber(const std::string& text) {
    const auto value = parseNumber(text);
    if (!value || *value != static_cast<int>(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

// Lets applyFault tell a known fault with a missing or bad value from an unknown name. A new fault
// with a value must be added here as well as to the chain that stores it.
bool takesValue(const std::string& fault) {
    return fault == "short-block" || fault == "hangup-after" || fault == "hangup-in-block" || fault == "slow";
}

// Applies one --fault KIND; returns an error text or "".
std::string applyFault(const std::string& kind, Options& o) {
    // Without an equals sign find gives npos, and substr then takes the whole text as the name.
    // "slow=20" splits into "slow" and "20".
    const std::size_t eq = kind.find('=');
    const std::string name = kind.substr(0, eq);
    const std::string arg = eq == std::string::npos ? "" : kind.substr(eq + 1);
    const bool hasArg = eq != std::string::npos;
    const auto n = wholeNumber(arg);
    // Faults without a value are settled in this branch. Given one anyway, as in "silent=1", they
    // match nothing in the chain below and are reported as unknown.
    if (!hasArg) {
        if (name == "silent")
            o.faults.silent = true;
        else if (name == "no-echo")
            o.instrument.noEcho = true;
        else if (name == "garbage")
            o.faults.garbage = true;
        else if (name == "nul-reply")
            o.instrument.ch2Null = true;
        else if (takesValue(name))
            return "fault " + name + " needs a value (" + name + "=N)";
        else
            return "unknown fault: " + kind;
        return "";
    }
    // A number that is missing or out of range fails its own condition and falls through to the
    // "bad value" answer. A block length of 0 is accepted because the unset state is -1; the upper
    // limit is 1013, so a shortened block is at least one byte short of a whole one.
    if (name == "short-block" && n && *n >= 0 && *n < kBlockBytes)
        o.faults.shortBlock = *n;
    else if (name == "hangup-after" && n && *n >= 1)
        o.faults.hangupAfter = *n;
    else if (name == "hangup-in-block" && n && *n >= 1 && *n < kBlockBytes)
        o.faults.hangupInBlock = *n;
    else if (name == "slow" && n && *n >= 0)
        o.faults.slowMs = *n;
    else if (takesValue(name))
        return "bad value for fault " + name + ": " + arg;
    else
        return "unknown fault: " + kind;
    return "";
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    ParsedOptions result;
    // Returns a copy of the result whose options are still unset, which is how main knows to print
    // the text and exit with 2.
    auto fail = [&](const std::string& message) {
        result.exitCode = 2;
        result.err = "vq410-sim: " + message + "\nTry 'vq410-sim --help'.\n";
        return result;
    };
    // Builds a setter bound to one field of o by reference, so the setter may be called only while
    // o exists. Text that does not parse leaves the field at its default and returns false.
    // Negative numbers are accepted here, unlike in the setters below that test for them.
    auto number = [](double& target) {
        return [&target](const std::string& v) {
            const auto x = parseNumber(v);
            if (x) target = *x;
            return x.has_value();
        };
    };
    // Each setter stores its value and returns whether it was acceptable; the loop turns false
    // into a usage error. Some store before they check, which does no harm because a refused value
    // discards the whole of o.
    const std::map<std::string, std::function<bool(const std::string&)>> valued{
        {"--link",
         [&](const std::string& v) {
             o.linkPath = v;
             return !v.empty();
         }},
        {"--log",
         [&](const std::string& v) {
             o.logPath = v;
             return !v.empty();
         }},
        {"--ch1-amp", number(o.instrument.ch1.amplitude)},
        {"--ch1-freq", number(o.instrument.ch1.frequency)},
        {"--ch1-dc", number(o.instrument.ch1.dc)},
        {"--ch2-amp", number(o.instrument.ch2.amplitude)},
        {"--ch2-freq", number(o.instrument.ch2.frequency)},
        {"--ch2-dc", number(o.instrument.ch2.dc)},
        {"--noise",
         [&](const std::string& v) {
             // Zero is accepted and means no noise, the same as the default. Fractions are allowed
             // here, while the seed and the autoset time go through wholeNumber.
             const auto x = parseNumber(v);
             if (x && *x >= 0) o.instrument.noiseVolts = *x;
             return x && *x >= 0;
         }},
        {"--seed",
         [&](const std::string& v) {
             const auto x = wholeNumber(v);
             if (x && *x >= 0) o.instrument.seed = static_cast<std::uint64_t>(*x);
             return x && *x >= 0;
         }},
        {"--autoset-ms",
         [&](const std::string& v) {
             const auto x = wholeNumber(v);
             if (x && *x >= 0) o.instrument.autosetMs = *x;
             return x && *x >= 0;
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so "--fault=slow=20" gives the option "--fault" and the
        // value "slow=20". The value stays optional rather than empty, so that "--link=" counts as
        // a value given, which its setter then refuses.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // Ends the parse at once with exit code 0 and no options, so later arguments are not
        // checked. An error in an earlier argument has already won.
        if (arg == "--help" || arg == "--version") {
            result.out = arg == "--help" ? kHelp : kVersion;
            return result;
        }
        const bool flag =
            arg == "--fast" || arg == "--exit-with-parent" || arg == "--verbose" || arg == "--ch2-null";
        if (flag) {
            if (inlineValue) return fail("option " + arg + " takes no value");
            if (arg == "--fast")
                o.fast = true;
            else if (arg == "--exit-with-parent")
                o.exitWithParent = true;
            else if (arg == "--verbose")
                o.verbose = true;
            else
                o.instrument.ch2Null = true;
            continue;
        }
        const auto it = valued.find(arg);
        // "--fault" is not in the table, so the iterator may be at the end here; the branch below
        // tests for that name before it touches the iterator. The message quotes the argument as
        // typed, with its value.
        if (it == valued.end() && arg != "--fault") return fail("unknown option: " + args[i]);
        if (!inlineValue) {
            // The next argument is taken as the value whatever it looks like, which is what lets
            // "--ch1-dc -0.5" work. The increment makes the loop skip it.
            if (i + 1 >= args.size()) return fail("option " + arg + " needs a value");
            inlineValue = args[++i];
        }
        if (arg == "--fault") {
            // Every fault is applied to the same o, so different kinds add up, and a repeated kind
            // with a number keeps the last one.
            if (const std::string error = applyFault(*inlineValue, o); !error.empty()) return fail(error);
        } else if (!it->second(*inlineValue)) {
            return fail("bad value for " + arg + ": " + *inlineValue);
        }
    }
    result.options = o;
    return result;
}

}  // namespace vq::sim
