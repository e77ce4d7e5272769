/*
 * Reads back a saved waveform's description and data files, checking them strictly. The
 * description must be parsed first, because its saved channels tell parseSavedSamples which header
 * and how many columns to demand. Either parser returns a complete result or throws Failure
 * through refuse, so a caller is not left with half a waveform. The parsers work on text already
 * in memory; readSavedFile fetches it, and besideDescription derives the neighbouring file's path.
 */
#include "files/saved_waveform.h"

#include "platform/failure.h"
#include "platform/whole_file.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace vq {
namespace {

// Lines end with CR LF as the program writes them, or with LF as Linux tools do.
// The last entry is the text after the last line end, no complete line.
QStringList splitLines(const QString& text) {
    // split gives at least one entry even for empty text, so callers can take the last one off
    // without checking.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].endsWith(QLatin1Char('\r'))) lines[i].chop(1);
    return lines;
}
constexpr int kDescriptionLines = 9;

// WaveformBrowser's parsedFrom looks for this source before putting the file's path in front of
// the message, so a parse error needs to name only the line.
[[noreturn]] void refuse(const QString& what) {
    throw Failure(kProgramSource, what);
}

bool holdsControlCharacter(const QString& line) {
    // splitLines removes a single CR at the line's end, so a CR elsewhere in the line is caught
    // here. Tabs are allowed.
    for (const QChar c : line)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F) return true;
    return false;
}

// Plain decimal numbers as the program and others write them ("0", "-1.25",
// ".5"), an exponent allowed; never "inf" or "nan".
bool parsePosition(const QString& text, double* value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch()) return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(trimmed, &ok);
    // A well-formed number can still be too large, such as "1e999", so the pattern alone is not
    // enough.
    if (!ok || !std::isfinite(v)) return false;
    // A null `value` asks only whether the text is a position, as parseDescription does.
    if (value) *value = v;
    return true;
}

// A saved sample: a signed decimal integer of 16 bits, blanks around it allowed.
bool parseSample(QStringView text, double* value) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return false;
    const qsizetype start = t.front() == QLatin1Char('-') ? 1 : 0;
    if (start == t.size()) return false;
    for (qsizetype i = start; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    // "32768" is all digits and fits an int, but is one past the 16-bit range; "-32768" is
    // accepted.
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) return false;
    *value = double(v);
    return true;
}

// Gives "Channel 1,Channel 2" for both, or one name alone. With neither saved it is empty;
// WaveformBrowser does not call parseSavedSamples in that case.
QString expectedHeader(const WaveformDescription& d) {
    QStringList names;
    for (int channel = 1; channel <= 2; ++channel)
        if (d.saved(channel)) names << QStringLiteral("Channel %1").arg(channel);
    return names.join(QLatin1Char(','));
}

// Cuts quoted file text to 40 characters so that a very long line cannot swamp the message.
QString shown(const QString& text) {
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

}  // namespace

bool WaveformDescription::saved(int channel) const {
    // The match is exact: " N" counts as saved here, but parseDescription has already refused it
    // as no position. A channel number other than 2 reads as channel 1.
    return position[channel == 2 ? 1 : 0] != kNotSaved;
}

double WaveformDescription::positionOf(int channel) const {
    double value = 0.0;
    // "N" is no number, so asking for an unsaved channel throws; check saved() first.
    if (!parsePosition(position[channel == 2 ? 1 : 0], &value))
        refuse(QStringLiteral("channel %1 was not saved").arg(channel));
    return value;
}

WaveformDescription parseDescription(const QString& text) {
    QStringList lines = splitLines(text);
    // Must come off before the count: nine ended lines split into ten entries. A ninth line
    // without its line end is taken here, leaves eight and is refused.
    const QString rest = lines.takeLast();
    if (lines.size() < kDescriptionLines)
        refuse(QStringLiteral("the description file has %1 complete lines, not %2")
                   .arg(lines.size())
                   .arg(kDescriptionLines));
    if (lines.size() > kDescriptionLines || !rest.isEmpty())
        refuse(QStringLiteral("the description file holds more than %1 lines").arg(kDescriptionLines));
    for (int i = 0; i < kDescriptionLines; ++i)
        if (holdsControlCharacter(lines[i]))
            refuse(QStringLiteral("line %1 of the description file holds a control character").arg(i + 1));
    // The other text lines may be blank, and the volts/div lines are stored without a check of
    // their form.
    if (lines[0].trimmed().isEmpty())
        refuse(QStringLiteral("line 1 of the description file names no picture"));

    WaveformDescription d;
    d.picture = lines[0];
    d.dataFile = lines[1];
    d.author = lines[2];
    d.description = lines[3];
    // Same order as descriptionText writes: both positions, then both labels, channel 1 first.
    d.position = {lines[4], lines[5]};
    d.voltsDiv = {lines[6], lines[7]};
    d.timePosition = lines[8];
    for (int k = 0; k < 2; ++k)
        if (d.position[k] != kNotSaved && !parsePosition(d.position[k], nullptr))
            refuse(QStringLiteral("line %1 of the description file is neither \"N\" nor a position: \"%2\"")
                       .arg(5 + k)
                       .arg(shown(d.position[k])));
    if (!parsePosition(d.timePosition, nullptr))
        refuse(QStringLiteral("line 9 of the description file is no position: \"%1\"")
                   .arg(shown(d.timePosition)));
    return d;
}

std::array<QVector<double>, 2> parseSavedSamples(const QString& text, const WaveformDescription& d) {
    // Tested before the header, which this text would also fail, so that the message gives the
    // real reason.
    if (text.trimmed() == kNoMeasuredData)
        refuse(QStringLiteral("the waveform was saved before any block had arrived (") + kNoMeasuredData +
               QLatin1Char(')'));
    QStringList lines = splitLines(text);
    lines.removeLast();  // the text after the last line end is no complete line
    const QString header = expectedHeader(d);
    if (lines.isEmpty() || lines.first().trimmed().compare(header, Qt::CaseInsensitive) != 0)
        refuse(QStringLiteral("the data file does not begin with the header \"%1\"").arg(header));
    // Without the header, data line n is lines[n] and fills point n - 1.
    const qsizetype count = lines.size() - 1;
    if (count == 0) refuse(QStringLiteral("the data file holds no samples"));
    if (count > kSavedSamples)
        refuse(
            QStringLiteral("the data file holds %1 data lines, more than %2").arg(count).arg(kSavedSamples));

    // With 300 data lines, points 300 to 499 stay NaN; a channel that was not saved is NaN
    // throughout.
    const double empty = std::numeric_limits<double>::quiet_NaN();
    std::array<QVector<double>, 2> samples{QVector<double>(kSavedSamples, empty),
                                           QVector<double>(kSavedSamples, empty)};
    const int columns = d.savedCount();
    const int only = d.saved(1) ? 0 : 1;  // the channel of a single column
    for (qsizetype n = 1; n <= count; ++n) {
        const QList<QStringView> values = QStringView(lines[n]).split(QLatin1Char(','));
        double v[2] = {0.0, 0.0};
        // The cell count is checked first, and `columns` is at most 2, so the loop cannot write
        // past v. Unlike the quick load, one bad line refuses the whole file.
        bool ok = values.size() == columns;
        for (qsizetype c = 0; ok && c < values.size(); ++c) ok = parseSample(values[c], &v[c]);
        if (!ok)
            refuse(QStringLiteral("data line %1 does not hold %2 sample%3: \"%4\"")
                       .arg(n)
                       .arg(columns)
                       .arg(columns == 1 ? "" : "s")
                       .arg(shown(lines[n])));
        if (columns == 2) {
            samples[0][n - 1] = v[0];
            samples[1][n - 1] = v[1];
        } else {
            samples[only][n - 1] = v[0];
        }
    }
    return samples;
}

QString readSavedFile(const QString& path, qint64 maxBytes) {
    return wholefile::read(path, maxBytes);
}

QString besideDescription(const QString& infPath, const QString& extension) {
    // Drops three characters and keeps the dot, so the path must end in a three-letter extension.
    // With an empty `extension`, "/data/run1.inf" gives "/data/run1.", to which WaveformBrowser
    // later adds "csv".
    return infPath.chopped(3) + extension;
}

}  // namespace vq
