/*
 * Models the instrument behind the serial line: it takes one command line and returns the reply,
 * without input or output of its own. A line is split into header and value, and its form decides
 * whether it is a query, a setting or an action. Simple settings are kept as text under their
 * header, while scales, offsets, delay and trigger level have their own numeric fields.
 * Measurements and sample blocks first take a new acquisition, then compute the trace from the
 * present settings and that acquisition's trigger time and noise seed. Once stopped, they work on
 * the last acquisition again.
 */
#include "sim/instrument.h"

#include "sim/measurements.h"
#include "sim/scales.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vq::sim {

namespace {

constexpr const char* kIdentity = "VELNOR,VQ-410,SIM,1.0";
// Phase step of an untriggered trace from one acquisition to the next.
constexpr double kFreeRunStep = 123.4567e-6;

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string line(std::string text) {
    return text + "\n";
}

// Gives nothing for text that is no number or has a fraction, such as 2.5, so the caller can fall
// back to a default.
std::optional<int> wholeNumber(const std::string& text) {
    const auto value = parseNumber(text);
    if (!value || *value != std::floor(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

bool isMeasurement(const std::string& name) {
    static const char* const kItems[] = {"VPP",  "VAMP", "VAV", "VRMS", "VHI",  "VLO",  "VMAX", "VMIN",
                                         "FREQ", "PER",  "RIS", "FALL", "PWID", "NWID", "PDUT"};
    return std::find(std::begin(kItems), std::end(kItems), name) != std::end(kItems);
}

// Expects a name that isMeasurement accepted: front() needs a non-empty text, and what the tests
// leave over is taken as a time.
Quantity quantityOf(const std::string& item) {
    if (item == "FREQ") return Quantity::Hertz;
    if (item == "PDUT") return Quantity::Percent;
    if (item.front() == 'V') return Quantity::Volts;
    return Quantity::Seconds;
}

// Marks the line as not understood, so it gets no remote switch and the firmware loop reports it.
Response ignored() {
    Response r;
    r.understood = false;
    return r;
}

Response blockResponse(std::string bytes) {
    Response r;
    r.kind = Response::Kind::Block;
    r.bytes = std::move(bytes);
    return r;
}

}  // namespace

Instrument::Instrument(InstrumentConfig config) : config_(config) {
    reset();
}

// The keys set here are also the list of plain settings the instrument knows, as setting() changes
// existing entries but never adds one. A new plain setting therefore needs its default here. The
// remote state and the acquisition count are left alone.
void Instrument::reset() {
    settings_.clear();
    for (const char* ch : {"CHAN1", "CHAN2"}) {
        const std::string c = ch;
        settings_[c + ":DISP"] = "1";
        settings_[c + ":INV"] = "0";
        settings_[c + ":BWL"] = "0";
        settings_[c + ":COUP"] = "1";
        settings_[c + ":PROB"] = "0";
        settings_[c + ":MATH"] = "0";
    }
    settings_["ACQ:MOD"] = "0";
    settings_["ACQ:AVER"] = "0";
    settings_["ACQ:LEN"] = "0";
    settings_["DISP:BRIG:DATA"] = "75";
    settings_["DISP:BRIG:GRAT"] = "50";
    settings_["DISP:BRIG:WAV"] = "0";
    settings_["TRIG:SOUR"] = "0";
    settings_["TRIG:MOD"] = "0";
    settings_["TRIG:SLOP"] = "0";
    settings_["TRIG:COUP"] = "1";
    settings_["TRIG:REJ"] = "0";
    settings_["TRIG:NREJ"] = "0";
    settings_["TRIG:ADV:MOD"] = "0";
    settings_["TRIG:ADV:TYP"] = "0";
    settings_["TRIG:ADV:EVEN"] = "1";
    settings_["TRIG:ADV:LEV"] = "0";
    settings_["TRIG:ADV:DEL"] = "0";
    settings_["MEAS:SOUR"] = "1";
    // These are rows of the scale tables, not volts or seconds, so a change to the tables moves
    // the defaults.
    voltsRow_[0] = voltsRow_[1] = 8;
    timeRow_ = 16;
    offset_[0] = offset_[1] = 0;
    delay_ = triggerLevel_ = 0;
    running_ = true;
}

// " :chan1:scal 0.5" becomes header CHAN1:SCAL and value 0.5. Only the header is put in capitals,
// the value keeps its case. A query with a value behind it is ignored.
Response Instrument::handle(std::string_view text) {
    text = trimmed(text);
    const std::size_t blank = text.find_first_of(" \t");
    std::string header(text.substr(0, blank));
    const std::string value(blank == std::string_view::npos ? "" : trimmed(text.substr(blank)));
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!header.empty() && header.front() == ':') header.erase(0, 1);

    Response response;
    if (!header.empty() && header.back() == '?') {
        header.pop_back();
        response = value.empty() ? query(header) : ignored();
    } else if (!value.empty()) {
        response = setting(header, value);
    } else {
        response = action(header);
    }
    // The question mark is already gone from the header here, so asking SYST:REM? does not itself
    // switch to remote. Other understood commands do, even a plain query such as *IDN?.
    if (response.understood && header != "SYST:UNL" && header != "SYST:REM") remote_ = true;
    return response;
}

Response Instrument::query(const std::string& header) {
    Response r;
    r.kind = Response::Kind::Line;
    if (header == "*IDN") {
        r.bytes = line(kIdentity);
    } else if (header == "CHAN1:SCAL" || header == "CHAN2:SCAL") {
        // The fifth character is the channel digit, so CHAN2 gives index 1.
        const int n = header[4] - '1';
        r.bytes = line(n == 1 && config_.ch2Null ? "Null" : kVoltsDiv[voltsRow_[n]].label);
    } else if (header == "TIM:SCAL") {
        r.bytes = line(kTimeDiv[timeRow_].label);
    } else if (header == "CHAN1:OFFS" || header == "CHAN2:OFFS") {
        r.bytes = line(formatReading(offset_[header[4] - '1'], Quantity::Volts));
    } else if (header == "TIM:DEL") {
        r.bytes = line(formatReading(delay_, Quantity::Seconds));
    } else if (header == "TRIG:LEV") {
        r.bytes = line(formatReading(triggerLevel_, Quantity::Volts));
    } else if (header == "SYST:REM") {
        r.bytes = line(remote_ ? "1" : "0");
    } else if (header.starts_with("MEAS:") && isMeasurement(header.substr(5))) {
        // MEAS:SOUR is no measurement item, so it falls through to the stored settings below.
        r.bytes = line(measurement(header.substr(5)));
    } else if (const auto it = settings_.find(header); it != settings_.end()) {
        // A firmware that drops settings answers with something else than was set.
        if (config_.noEcho)
            r.bytes = line(it->second == "0" ? "1" : "0");
        else
            r.bytes = line(it->second);
    } else {
        return ignored();
    }
    return r;
}

// Numeric headers refuse a value that does not parse and keep the old one. Plain settings take the
// text as it comes.
Response Instrument::setting(const std::string& header, const std::string& value) {
    const auto number = parseNumber(value);
    if (header == "CHAN1:SCAL" || header == "CHAN2:SCAL" || header == "TIM:SCAL") {
        // Zero and negative scales are refused, other numbers snap to a table row. A later query
        // therefore answers with that row's label and not with the text that was sent.
        if (!number || *number <= 0) return ignored();
        if (header == "TIM:SCAL")
            timeRow_ = nearestRow(kTimeDiv, *number);
        else
            voltsRow_[header[4] - '1'] = nearestRow(kVoltsDiv, *number);
    } else if (header == "CHAN1:OFFS" || header == "CHAN2:OFFS") {
        if (!number) return ignored();
        offset_[header[4] - '1'] = *number;
    } else if (header == "TIM:DEL" || header == "TRIG:LEV") {
        if (!number) return ignored();
        (header == "TIM:DEL" ? delay_ : triggerLevel_) = *number;
    } else if (const auto it = settings_.find(header); it != settings_.end()) {
        // Stored without a check. Code that needs a number reads it through settingIndex(), which
        // replaces unusable text with a default.
        it->second = value;
    } else {
        return ignored();
    }
    return {};
}

// Handles headers without value or question mark. *CLS is accepted and changes nothing but the
// remote state.
Response Instrument::action(const std::string& header) {
    if (header == "ACQ1:POIN" || header == "ACQ2:POIN") return blockResponse(block(header[3] - '0'));
    if (header == "RUN")
        running_ = true;
    else if (header == "STOP")
        running_ = false;
    else if (header == "SYST:UNL")
        remote_ = false;
    else if (header == "*RST")
        reset();
    else if (header == "*CLS") {
    } else if (header == "AUT") {
        autoset();
        // The settings have already changed when this returns. The time only makes the firmware
        // loop hold back the commands that follow.
        Response busy;
        busy.busyMs = config_.autosetMs;
        return busy;
    } else {
        return ignored();
    }
    return {};
}

int Instrument::settingIndex(const std::string& header, int fallback) const {
    const auto it = settings_.find(header);
    if (it == settings_.end()) return fallback;
    return wholeNumber(it->second).value_or(fallback);
}

// Puts together a fresh copy from the present settings, so callers may alter it without touching
// the instrument. Channels count from 1, the row array from 0.
Channel Instrument::channel(int n) const {
    const std::string c = n == 1 ? "CHAN1" : "CHAN2";
    Channel ch;
    ch.source = n == 1 ? config_.ch1 : config_.ch2;
    ch.present = !(n == 2 && config_.ch2Null);
    ch.display = settingIndex(c + ":DISP", 1) != 0;
    ch.invert = settingIndex(c + ":INV", 0) == 1;
    ch.bandwidthLimit = settingIndex(c + ":BWL", 0) == 1;
    const int coupling = settingIndex(c + ":COUP", 1);
    // Values other than 0 and 2 count as DC, as does text that is no whole number.
    ch.coupling = coupling == 0 ? Coupling::AC : coupling == 2 ? Coupling::GND : Coupling::DC;
    const int probe = settingIndex(c + ":PROB", 0);
    ch.probeFactor = probe == 1 ? 10.0 : probe == 2 ? 100.0 : 1.0;
    ch.voltsPerDiv = kVoltsDiv[voltsRow_[n - 1]].value;
    return ch;
}

// Gives the time at which the source channel meets the trigger level, or nothing if there is no
// trigger.
std::optional<double> Instrument::triggerNow() const {
    const int source = settingIndex("TRIG:SOUR", 0);
    if (source != 0 && source != 1) return std::nullopt;  // EXT and Line carry no signal here
    Channel ch = channel(source + 1);
    // AC trigger coupling changes only this copy, so the displayed trace keeps its DC part. A
    // grounded channel stays grounded.
    if (settingIndex("TRIG:COUP", 1) == 0 && ch.coupling == Coupling::DC) ch.coupling = Coupling::AC;
    return triggerTime(ch, triggerLevel_, settingIndex("TRIG:SLOP", 0) == 1);
}

void Instrument::acquire() {
    // Centre and seed stay as they are, so a stopped instrument with unchanged settings computes
    // the same trace each time.
    if (!running_) return;
    ++acquisitions_;
    const int mode = settingIndex("TRIG:MOD", 0);
    if (const auto t = triggerNow()) {
        lastCentre_ = *t;
        lastSeed_ = acquisitions_;
    } else if (mode != 2 && mode != 3) {
        // Normal and Single keep the last trace until a trigger comes; auto modes free-run.
        lastCentre_ = std::fmod(acquisitions_ * kFreeRunStep, 1.0);
        // Without a trigger the centre moves on by one step per acquisition, to 370.3701
        // microseconds at the third, and wraps at one second. In modes 2 and 3 neither value
        // changes.
        lastSeed_ = acquisitions_;
    }
}

Trace Instrument::trace(int n) const {
    // The seed gives each channel and acquisition its own noise. With a configured seed of 0,
    // acquisition 5 uses 11 for channel 1 and 12 for channel 2, and acquisition 6 goes on with 13.
    return sampleTrace(channel(n), kTimeDiv[timeRow_].value, lastCentre_ + delay_, config_.noiseVolts,
                       config_.seed * 1000003u + lastSeed_ * 2 + n);
}

std::string Instrument::measurement(const std::string& item) {
    // Values other than 2 measure channel 1.
    const int n = settingIndex("MEAS:SOUR", 1) == 2 ? 2 : 1;
    const Channel ch = channel(n);
    // A channel switched off or without a probe has nothing to measure.
    if (!ch.present || !ch.display) return "Null";
    // The reading comes from the samples of the latest acquisition, as a block would carry them.
    acquire();
    const Reading reading = measureTrace(trace(n), ch.voltsPerDiv, kTimeDiv[timeRow_].value, item);
    // A time item of a record without edges is answered by the terminator alone.
    if (reading.kind != Reading::Kind::Value) return "";
    return formatReading(reading.value, quantityOf(item));
}

// While running, each call acquires anew, so blocks of both channels asked for in turn come from
// different acquisitions. After STOP they share one.
std::string Instrument::block(int n) {
    acquire();
    const Trace trace = this->trace(n);
    std::string bytes = "#9000001000CH" + std::to_string(n);
    bytes.reserve(kBlockBytes);
    for (const std::int16_t sample : trace) {
        // Samples go out high byte first. The unsigned copy keeps the bit pattern of negative
        // values: -2 is 0xFFFE and leaves as FF FE.
        const auto u = static_cast<std::uint16_t>(sample);
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
    }
    return bytes;
}

// Sets the scales, offsets, delay and trigger level from the signals themselves, and leaves the
// stored text settings alone.
void Instrument::autoset() {
    for (int n = 1; n <= 2; ++n) {
        const Channel ch = channel(n);
        const double high = displayedMax(ch), low = displayedMin(ch);
        // A missing or flat channel keeps its scale and offset, since there is no swing to fit.
        if (!ch.present || high - low <= 0) continue;
        // The smallest scale that keeps the swing within six of the eight divisions.
        int row = static_cast<int>(kVoltsDiv.size()) - 1;
        while (row > 0 && (high - low) / kVoltsDiv[row - 1].value <= 6) --row;
        // A swing of 5 V fits at 1 V per division with five divisions, while 0.5 V would need ten.
        voltsRow_[n - 1] = row;
        // Moves the middle of the swing to zero: a signal from 1 V to 3 V gets an offset of -2 V.
        offset_[n - 1] = -(high + low) / 2;
    }
    // Trigger sources other than channel 2 use channel 1 here, even those that give no trigger.
    const int source = settingIndex("TRIG:SOUR", 0) == 1 ? 2 : 1;
    const Channel trig = channel(source);
    if (trig.source.frequency > 0) {
        // Two periods or a little more across the ten divisions.
        int row = 0;
        while (row + 1 < static_cast<int>(kTimeDiv.size()) &&
               10 * kTimeDiv[row].value < 2 / trig.source.frequency)
            ++row;
        // At 1 kHz two periods last 2 ms, so the first row of at least 0.2 ms per division is
        // taken. If none is long enough, the last row stays.
        timeRow_ = row;
    }
    delay_ = 0;
    // Half way between the extremes, where a changing signal is sure to cross.
    triggerLevel_ = (displayedMax(trig) + displayedMin(trig)) / 2;
}

}  // namespace vq::sim
