#pragma once

#include "link/scale_tables.h"

#include <QByteArray>
#include <QString>

// The command lines the link builds, and the framing every line goes out
// in. Two tables live with their subsystems: the settings' headers
// (settings/command_headers.h), made into lines by setting() and query(),
// and the measurement queries (measure/measure_items.h), sent as they
// stand; the console sends what is typed.
namespace vq::commands {

inline const QString kRun = QStringLiteral(":Run");
inline const QString kStop = QStringLiteral(":Stop");
inline const QString kUnlock = QStringLiteral(":SYST:UNL");
inline const QString kAutoset = QStringLiteral(":AUT");
inline const QString kIdentify = QStringLiteral("*IDN?");

// ":ACQ1:POIN" or ":ACQ2:POIN": asks for channel n's waveform block.
QString waveformRequest(int channel);

// ":CHAN1:SCAL?", ":CHAN2:SCAL?", ":TIM:SCAL?".
QString scaleQuery(Scale scale);
// The scale of a knob row: ":CHAN1:SCAL 5E-1", ":TIM:SCAL 5". A row off the table raises vq::Failure.
QString setScale(Scale scale, int row);
// "CHAN1:OFFS?" (no leading colon, as the instrument documents it).
QString offsetQuery(int channel);
// Offsets, the delay and the trigger level in the number pattern; a value
// that is not finite raises vq::Failure.
QString setOffset(int channel, double volts);
QString setDelay(double seconds);
QString setTriggerLevel(double volts);
// ":CHAN1:DISP 1": the channel's trace on or off.
QString setDisplay(int channel, bool on);
// The math trace by list index 0 to 3 ("CHAN1:MATH 1" ...); other indices raise vq::Failure.
QString setMath(int index);
// A stored setting: the header, one blank and the value; its query is the header and "?".
QString setting(const QString& header, const QString& value);
QString query(const QString& header);
// ":MEAS:SOUR 1".
QString measureSource(int channel);

// A command whose last character is "?" is answered by one reply line.
bool isQuery(const QString& command);

// The bytes of one command line: the text as Latin-1 and CR LF. A text that
// holds a control character (it would split into two commands) or a
// character the line cannot carry raises vq::Failure; nothing is sent then.
QByteArray line(const QString& command);

}  // namespace vq::commands
