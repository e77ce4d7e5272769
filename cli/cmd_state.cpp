// vq410-cli state: the instrument read back as Connect reads it, with its
// display, delay and trigger settings.
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/scale_report.h"
#include "cli/session.h"
#include "files/waveform_csv.h"
#include "link/commands.h"
#include "link/number_pattern.h"
#include "platform/failure.h"
#include "settings/command_headers.h"
#include "settings/trigger_choices.h"

#include <QJsonArray>

#include <array>
#include <optional>

namespace vq::cli {
namespace {

// The trigger settings shown: source, mode, slope and coupling, by TrigCmd's index.
constexpr std::array<const char*, 4> kTriggerNames{"source", "mode", "slope", "coupling"};

// Turns a parser that throws into one that may give nothing, so a label that cannot be read costs
// only the figures worked out from it and not the whole report. Failure is the one exception
// caught here.
std::optional<double> valueOf(double (*parse)(const QString&), const QString& label) {
    try {
        return parse(label);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// A missing number is written as null, so its key stays in the object and a script can tell "not
// known" from 0.
QJsonValue jsonNumber(std::optional<double> value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonText(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// "1" on, "0" off; any other reply as it came.
QString displayText(const QString& reply) {
    if (reply == QLatin1String("1")) return QStringLiteral("on");
    if (reply == QLatin1String("0")) return QStringLiteral("off");
    return reply;
}

// Holds all the readings that the two output forms print. It is filled in two steps, scales by
// Session::readBack and the rest by ask, so text and json send nothing to the instrument. The
// display replies are kept raw because each form words them in its own way.
struct State {
    ScaleReport scales;
    std::array<QString, 2> display;
    std::array<QString, kTriggerNames.size()> trigger;
    QString triggerLevel;
};

// Sends the queries one after another and does not look at the link between them. The caller has
// to check for a signal and a broken line afterwards, before it uses the replies.
void ask(CommandChannel& channel, State& s) {
    s.display[0] = channel.SendDSOCmd(commands::query(Ch1Cmd[0]));
    s.display[1] = channel.SendDSOCmd(commands::query(Ch2Cmd[0]));
    for (std::size_t k = 0; k < kTriggerNames.size(); ++k) {
        const QString reply = channel.SendDSOCmd(commands::query(TrigCmd[k]));
        // TrigCmd, trigListEntries and kTriggerNames share the index k, so a setting added or
        // moved in one must be added or moved in the others.
        const QStringList& entries = trigListEntries()[k];
        const std::optional<int> index = entryIndex(reply, int(entries.size()));
        // A reply that matches no list entry is kept as it came, so an unexpected answer still
        // shows up in the output.
        s.trigger[k] = index ? entries[*index] : reply;
    }
    s.triggerLevel = channel.SendDSOCmd(QStringLiteral(":TRIG:LEV?"));
}

QString text(const State& s) {
    QString out;
    const auto line = [&out](const QString& key, const QString& value) {
        out += key + QStringLiteral(": ") + value + QLatin1Char('\n');
    };
    for (int c = 1; c <= 2; ++c) {
        const QString ch = QStringLiteral("CH%1 ").arg(c);
        const QString label = s.scales.scaleLabel(c == 1 ? Scale::Chan1 : Scale::Chan2);
        line(ch + QStringLiteral("display"), displayText(s.display[size_t(c - 1)]));
        line(ch + QStringLiteral("volts/div"), label);
        // A channel whose position was not read back gets neither a position nor an offset line;
        // its display and volts/div lines are printed all the same.
        if (const auto position = s.scales.position(c)) {
            line(ch + QStringLiteral("position"), formatTwoDecimals(*position) + QStringLiteral(" div"));
            // The offset is the position in divisions times the volts per division: 1.5 div at 0.2
            // V/div gives 0.3 V. Without a readable label the line is left out.
            if (const auto vdiv = valueOf(voltsPerDivision, label))
                line(ch + QStringLiteral("offset"),
                     QString::number(*position * *vdiv, 'g', 6) + QStringLiteral(" V"));
        }
    }
    line(QStringLiteral("time/div"), s.scales.scaleLabel(Scale::Time));
    line(QStringLiteral("delay"), s.scales.delayReply());
    // Printed even when the delay or the time/div is unknown; timePosition then gives 0, which
    // reads as "0.00 div".
    line(QStringLiteral("time position"),
         formatTwoDecimals(s.scales.timePosition()) + QStringLiteral(" div"));
    for (std::size_t k = 0; k < kTriggerNames.size(); ++k)
        line(QStringLiteral("trigger ") + QLatin1String(kTriggerNames[k]), s.trigger[k]);
    line(QStringLiteral("trigger level"), s.triggerLevel);
    return out;
}

// Gives the same readings as text, but keeps each key in place and puts null where a value is
// missing. Labels stand beside the numbers parsed from them, so a label that does not parse can
// still be seen.
QJsonObject json(const State& s, const QString& port) {
    QJsonArray channels;
    for (int c = 1; c <= 2; ++c) {
        const QString label = s.scales.scaleLabel(c == 1 ? Scale::Chan1 : Scale::Chan2);
        const QString& display = s.display[size_t(c - 1)];
        // Parsed once for two keys: volts_per_div needs it alone, offset_volts needs it together
        // with the position and is null when either is missing.
        const auto vdiv = valueOf(voltsPerDivision, label);
        const auto position = s.scales.position(c);
        QJsonObject channel{
            {"channel", c},
            {"display", display == QLatin1String("1")   ? QJsonValue(true)
                        : display == QLatin1String("0") ? QJsonValue(false)
                                                        : QJsonValue(QJsonValue::Null)},
            {"volts_per_div_label", jsonText(label)},
            {"volts_per_div", jsonNumber(vdiv)},
            {"position_div", jsonNumber(position)},
            {"offset_volts", jsonNumber(position && vdiv ? std::optional(*position * *vdiv) : std::nullopt)}};
        channels.append(channel);
    }
    QJsonObject trigger{{"level", jsonText(s.triggerLevel)}};
    for (std::size_t k = 0; k < kTriggerNames.size(); ++k)
        trigger[QLatin1String(kTriggerNames[k])] = jsonText(s.trigger[k]);
    const QString timeDiv = s.scales.scaleLabel(Scale::Time);
    // time_position_div is a plain number and is 0 when it cannot be worked out; a null
    // delay_seconds or seconds_per_div tells that case from a true 0.
    return {{"port", port},
            {"channels", channels},
            {"time_per_div_label", jsonText(timeDiv)},
            {"seconds_per_div", jsonNumber(valueOf(secondsPerDivision, timeDiv))},
            {"delay_label", jsonText(s.scales.delayReply())},
            {"delay_seconds", jsonNumber(s.scales.delaySeconds())},
            {"time_position_div", s.scales.timePosition()},
            {"trigger", trigger}};
}

}  // namespace

// Opens the line, reads the scales back, asks for the rest and prints last, so a run that breaks
// off leaves standard output empty. The session's destructor hands the front panel back on each
// return.
int runState(const CliOptions& options) {
    Session session(options);
    if (const int status = session.open(); status != kDone) return status;
    State state;
    if (const int status = session.readBack(state.scales); status != kDone) return status;
    ask(session.channel(), state);
    // Tested before the line, so a run ended by a signal reports 128 plus its number, such as 130
    // for SIGINT, whatever state the link is in.
    if (session.signalNumber()) return signalStatus(session.signalNumber());
    if (session.channel().state().lineDown) return kLineBroke;
    if (options.json)
        printJson(json(state, session.channel().deviceName()));
    else
        printText(text(state));
    // A halting log entry does not hold the output back; it only changes the exit status to
    // kFailed.
    return session.failed() ? kFailed : kDone;
}

}  // namespace vq::cli
