#include "link/read_back.h"

#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "link/scale_display.h"
#include "link/scale_label.h"
#include "platform/failure.h"

#include <cmath>

namespace vq {
namespace {

const QString kNull = QStringLiteral("Null");

// Ends the read-back quietly: the line is gone (already reported once) or
// the program is ending.
struct LineLost {};

// Labels carry four significant digits, so a ratio of two of them is snapped
// to a billionth of a division: 0.375 V / 0.5 V is then exactly 0.75.
double divisions(double offset, double scale) {
    const double ratio = offset / scale;
    if (!std::isfinite(ratio))
        throw Failure(kProgramSource, QStringLiteral("Division by zero: the scale is not a number"));
    return std::round(ratio * 1e9) / 1e9;
}

class ReadBack {
public:
    ReadBack(CommandChannel& channel, ScaleDisplay& display) : channel_(channel), display_(display) {}

    QString ask(const QString& query) {
        const QString reply = channel_.SendDSOCmd(query);
        if (channel_.state().lineDown || channel_.state().shuttingDown) throw LineLost{};
        return reply;
    }

    // Shows the reported scale (asked twice when the first reply is empty) and
    // turns the knob to its row; a reply that is no row leaves the knob alone.
    // Channel 1's scale says whether the instrument answers at all.
    bool readScale(Scale scale) {
        const QString query = commands::scaleQuery(scale);
        QString label = ask(query).trimmed();
        display_.showScale(scale, label);
        if (scale == Scale::Chan1 && !channel_.LinkOk()) return false;
        if (label.isEmpty()) {
            label = ask(query).trimmed();
            display_.showScale(scale, label);
        }
        const int row = findScaleRow(scale, label);
        if (row >= 0) display_.setKnobRow(scale, row);
        return true;
    }

    void readOffset(int channel, const QString& scaleLabel) {
        const double scale = ParseScaleLabel(scaleLabel);
        const QString query = commands::offsetQuery(channel);
        QString reply = ask(query);
        if (reply.isEmpty()) reply = ask(query);
        display_.showPosition(channel, divisions(ParseScaleLabel(reply), scale));
    }

private:
    CommandChannel& channel_;
    ScaleDisplay& display_;
};

}  // namespace

bool InitDSO(CommandChannel& channel, const SerialSettings& stored, ScaleDisplay& display) {
    ReadBack read(channel, display);
    try {
        channel.applyLineSettings(stored.baudRate, stored.port);
        if (!read.readScale(Scale::Chan1)) return false;
        read.readScale(Scale::Chan2);
        read.readScale(Scale::Time);
        const QString chan1 = display.scaleLabel(Scale::Chan1).trimmed();
        if (chan1 != kNull) read.readOffset(1, chan1);
        const QString chan2 = display.scaleLabel(Scale::Chan2).trimmed();
        if (chan2 != kNull) read.readOffset(2, chan2);
        return true;
    } catch (const LineLost&) {
        return false;
    } catch (const Failure& failure) {
        LogError(QStringLiteral("InitDSO : ") + failure.description(), failure.source());
        return channel.LinkOk();
    }
}

}  // namespace vq
