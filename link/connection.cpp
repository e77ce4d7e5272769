#include "link/connection.h"

#include "link/command_channel.h"
#include "link/delay.h"
#include "link/error_log.h"
#include "link/number_pattern.h"
#include "link/scale_label.h"
#include "link/scale_tables.h"
#include "platform/failure.h"
#include "platform/ticker.h"

#include <cmath>
#include <limits>

namespace vq {
namespace {

constexpr int kSettleMs = 1000;
const QString kNull = QStringLiteral("Null");

// Labels carry four significant digits, so a ratio of two of them is snapped
// to a billionth of a division: 0.375 V / 0.5 V is then exactly 0.75.
double divisions(double offset, double scale) {
    const double ratio = offset / scale;
    if (!std::isfinite(ratio))
        throw Failure(kProgramSource, QStringLiteral("Division by zero: the scale is not a number"));
    return std::round(ratio * 1e9) / 1e9;
}

int scaleRow(Scale scale, const QString& label) {
    return scale == Scale::Time ? findTimeDivRow(label) : findVoltsDivRow(label);
}

}  // namespace

Connection::Connection(CommandChannel& channel, Ticker& tmDSO, PanelState& state, ConnectionPanel& panel,
                       SettingsCell cell)
    : channel_(channel), tmDSO_(tmDSO), state_(state), panel_(panel), cell_(std::move(cell)) {}

void Connection::cmdStart_Click() {
    // The press waits for replies and for the link to settle while events run;
    // a second press meanwhile is ignored rather than nested.
    if (pressing_) return;
    pressing_ = true;
    struct Release { bool& flag; ~Release() { flag = false; } } release{pressing_};

    if (!state_.Connected) {
        panel_.setWaitingVisible(true);
        InitDSO();
        panel_.setWaitingVisible(false);
        if (!channel_.LinkOk()) {
            panel_.showState(ConnectionState::NoAnswer);
            return;
        }
        state_.Connected = true;
        tmDSO_.setEnabled(false);
    }
    if (!channel_.LinkOk()) return;

    tmDSO_.setEnabled(!tmDSO_.isEnabled());
    Delay(kSettleMs);
    if (tmDSO_.isEnabled()) {
        panel_.showState(ConnectionState::Acquiring);
    } else {
        panel_.showState(ConnectionState::Stopped);
        channel_.UnlockDSO();
        state_.Connected = false;
    }
}

void Connection::InitDSO() {
    try {
        applyLineSettings();
        readScale(Scale::Chan1, QStringLiteral(":CHAN1:SCAL?"));
        if (!channel_.LinkOk()) return;
        readScale(Scale::Chan2, QStringLiteral(":CHAN2:SCAL?"));
        readScale(Scale::Time, QStringLiteral(":TIM:SCAL?"));
        const QString chan1 = panel_.scaleLabel(Scale::Chan1).trimmed();
        if (chan1 != kNull) readOffset(1, chan1);
        const QString chan2 = panel_.scaleLabel(Scale::Chan2).trimmed();
        if (chan2 == kNull) return;
        readOffset(2, chan2);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("InitDSO : ") + failure.description(), failure.source());
    }
}

void Connection::applyLineSettings() {
    const QString baudText = cell_(kBaudRateRow, 0).trimmed();
    bool ok = false;
    const int baud = baudText.toInt(&ok);
    if (!ok || baud <= 0 || baud > std::numeric_limits<qint16>::max())
        throw Failure(kProgramSource, QStringLiteral("Type mismatch: baud rate \"%1\"").arg(baudText));
    const QString port = cell_(kPortRow, 0).trimmed();
    if (port.isEmpty()) throw Failure(kProgramSource, QStringLiteral("Type mismatch: no port number"));

    channel_.port().setBaudRate(baud);
    channel_.port().setPortNumber(port);
    channel_.timing().BaudRate = qint16(baud);
}

// Shows the reported scale (asked twice when the first reply is empty) and
// turns the knob to its row; a reply that is no row leaves the knob alone.
void Connection::readScale(Scale scale, const QString& query) {
    QString label = channel_.SendDSOCmd(query).trimmed();
    panel_.setScaleLabel(scale, label);
    if (scale == Scale::Chan1 && !channel_.LinkOk()) return;
    if (label.isEmpty()) {
        label = channel_.SendDSOCmd(query).trimmed();
        panel_.setScaleLabel(scale, label);
    }
    const int row = scaleRow(scale, label);
    if (row >= 0) panel_.setKnobPosition(scale, row);
}

void Connection::readOffset(int channel, const QString& scaleLabel) {
    const double scale = ParseScaleLabel(scaleLabel);
    const QString query = QStringLiteral("CHAN%1:OFFS?").arg(channel);
    QString reply = channel_.SendDSOCmd(query);
    if (reply.isEmpty()) reply = channel_.SendDSOCmd(query);
    const double position = divisions(ParseScaleLabel(reply), scale);

    state_.setPosition(channel, position);
    panel_.setSlideValue(channel, position);
    panel_.setSlideCaption(channel, slideCaptionFor(panel_.slideCaption(channel), position,
                                                    QStringLiteral(" Div")));
}

QString slideCaptionFor(const QString& caption, double value, const QString& unit) {
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    // A caption without a colon (a caption file may drop it) keeps its text as the name.
    const QString head = colon < 0 ? caption + QStringLiteral(" : ") : caption.left(colon + 2);
    return head + formatTwoDecimals(value) + unit;
}

}  // namespace vq
