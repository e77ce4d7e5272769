/*
 * Builds the instrument's command texts and turns a finished text into the bytes for the line. The
 * builders join a header with a value, mostly through setting(), and return text without a line
 * end. line() is the last step: it checks every character and adds the line end. isQuery() tells
 * the sender whether to wait for a reply.
 */
#include "link/commands.h"

#include "link/number_pattern.h"
#include "link/protocol.h"
#include "platform/failure.h"

#include <array>

namespace vq::commands {
namespace {

// The math commands carry no leading ":" and are sent as they stand.
constexpr std::array<const char*, 4> kMath{"CHAN1:MATH 1", "CHAN1:MATH 2", "CHAN2:MATH 2", "CHAN1:MATH 0"};

// Scale::Time leaves the switch and takes the return below it, which also gives every path a
// result.
QString scaleHeader(Scale scale) {
    switch (scale) {
        case Scale::Chan1:
            return QStringLiteral(":CHAN1:SCAL");
        case Scale::Chan2:
            return QStringLiteral(":CHAN2:SCAL");
        case Scale::Time:
            break;
    }
    return QStringLiteral(":TIM:SCAL");
}

}  // namespace

QString waveformRequest(int channel) {
    return QStringLiteral(":ACQ%1:POIN").arg(channel);
}

// Scale::Chan2 gives ":CHAN2:SCAL?"; setScale uses the same header, so query and setting cannot
// drift apart.
QString scaleQuery(Scale scale) {
    return scaleHeader(scale) + QLatin1Char('?');
}

QString setScale(Scale scale, int row) {
    return setting(scaleHeader(scale), scaleValue(scale, row));
}

QString offsetQuery(int channel) {
    return QStringLiteral("CHAN%1:OFFS?").arg(channel);
}

QString setOffset(int channel, double volts) {
    return setting(QStringLiteral(":CHAN%1:OFFS").arg(channel), formatNumberPattern(volts));
}

QString setDelay(double seconds) {
    return setting(QStringLiteral(":TIM:DEL"), formatNumberPattern(seconds));
}

QString setTriggerLevel(double volts) {
    return setting(QStringLiteral(":TRIG:LEV"), formatNumberPattern(volts));
}

// Channel 2 switched off gives ":CHAN2:DISP 0".
QString setDisplay(int channel, bool on) {
    return QStringLiteral(":CHAN%1:DISP %2").arg(channel).arg(on ? 1 : 0);
}

QString setMath(int index) {
    // The range is tested while the index is still signed; cast first, -1 would become a huge
    // position. Index 3 is the last valid one and gives "CHAN1:MATH 0".
    if (index < 0 || index >= int(kMath.size()))
        throw Failure(kProgramSource, QStringLiteral("Math selection %1 is out of range").arg(index));
    return QString::fromLatin1(kMath[std::size_t(index)]);
}

QString setting(const QString& header, const QString& value) {
    return header + QLatin1Char(' ') + value;
}

QString query(const QString& header) {
    return header + QLatin1Char('?');
}

QString measureSource(int channel) {
    return QStringLiteral(":MEAS:SOUR %1").arg(channel);
}

// Only the very last character counts: with a blank after the "?" the text is treated as a plain
// command and no reply is read.
bool isQuery(const QString& command) {
    return command.endsWith(QLatin1Char('?'));
}

QByteArray line(const QString& command) {
    for (const QChar c : command) {
        // This test has to precede toLatin1(), which does not report characters it cannot convert.
        // Codes 0x80 to 0xFF pass: "é" (0xE9) is sent, while "€" (0x20AC) raises. A tab is refused
        // by the next test and reported as 0x09.
        if (c.unicode() > 0xFF)
            throw Failure(kProgramSource,
                          QStringLiteral("Command has a character the line cannot carry: %1").arg(command));
        // A CR or LF inside the text would reach the instrument as a second command.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw Failure(kProgramSource,
                          QStringLiteral("Command holds control character 0x%1; nothing is sent")
                              .arg(c.unicode(), 2, 16, QLatin1Char('0')));
    }
    return command.toLatin1() + kLineEnd;
}

}  // namespace vq::commands
