/*
 * Turns the raw blocks of the displayed channels into a table of seconds and volts and saves it
 * where the user chooses. snapshotOf gathers all that the conversion needs, and waveformCsv works
 * from that snapshot alone. mnbExportWaveform_Click builds the text before it asks for a file
 * name, so missing data or an unusable scale label ends the export before the user has to choose
 * anything.
 */
#include "files/waveform_export.h"

#include "acquisition/trace.h"
#include "acquisition/trace_state.h"
#include "link/dialog_host.h"
#include "link/handler_scope.h"
#include "link/scale_display.h"
#include "link/scale_label.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/text_file.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace vq {
namespace {

// Samples are 50 units to a division on both axes; sample 250 sits at the screen's centre.
constexpr double kUnitsPerDivision = 50.0;
constexpr int kCentreSample = 250;
constexpr int kDigits = 10;

// The label's number times the factor of its unit: a number of 5 with a factor of 0.001 gives
// 0.005 per division. A failure in either part is raised again with the quantity's name and the
// label, so that the message says which scale is at fault.
double scaleOf(const QString& label, double (*unitFactor)(const QString&), const QString& what) {
    try {
        return scaleLabelNumber(label) * unitFactor(label);
    } catch (const Failure&) {
        throw Failure(kProgramSource, QStringLiteral("%1 is not known (\"%2\")").arg(what, label));
    }
}

// QString::number ignores the user's locale, so the decimal mark is "." and cannot clash with the
// commas between columns.
QString number(double value) {
    return QString::number(value, 'g', kDigits);
}

}  // namespace

WaveformSnapshot snapshotOf(const TraceState& traces, const ScaleDisplay& scales, double timePosition) {
    WaveformSnapshot s;
    s.timeDiv = scales.scaleLabel(Scale::Time);
    s.timePosition = timePosition;
    // A channel that is on but has no block yet is left out, so the first entry may be channel 2;
    // that is why each entry carries its number.
    for (int channel = 1; channel <= 2; ++channel)
        if (traces.channelOn(channel) && !traces.block(channel).isEmpty())
            s.channels.push_back({channel, traces.block(channel),
                                  scales.scaleLabel(channel == 2 ? Scale::Chan2 : Scale::Chan1)});
    return s;
}

QString waveformCsv(const WaveformSnapshot& s) {
    if (s.channels.empty())
        throw Failure(kProgramSource, QStringLiteral("no displayed channel has a waveform yet"));
    const double secondsPerUnit =
        scaleOf(s.timeDiv, timeUnitFactor, QStringLiteral("the time/div")) / kUnitsPerDivision;
    std::vector<QVector<double>> volts;
    // Starts at the largest value so that the first block's size replaces it; the check for empty
    // channels above ensures that at least one does.
    qsizetype rows = std::numeric_limits<qsizetype>::max();
    QString text = QStringLiteral("Time (s)");
    for (const WaveformSnapshot::Channel& c : s.channels) {
        const double voltsPerUnit =
            scaleOf(c.voltsDiv, voltsUnitFactor, QStringLiteral("channel %1's volts/div").arg(c.number)) /
            kUnitsPerDivision;
        QVector<double> v = decodeTrace(c.block, 0);
        for (double& sample : v) sample *= voltsPerUnit;
        rows = std::min(rows, v.size());
        volts.push_back(std::move(v));
        text += QStringLiteral(",CH%1 (V)").arg(c.number);
    }
    text += QStringLiteral("\r\n");
    // Every row complete: a block cut short shortens the table rather than leaving holes.
    const double shift = s.timePosition * kUnitsPerDivision - kCentreSample;
    // At position 0 the shift is -250, so sample 250 has time 0. With 0.001 s/div a unit is
    // 0.00002 s, and sample 300 comes out at 0.001 s, one division later. Position 1 moves time 0
    // to sample 200.
    for (qsizetype k = 0; k < rows; ++k) {
        text += number((double(k) + shift) * secondsPerUnit);
        for (const QVector<double>& v : volts) text += QLatin1Char(',') + number(v[k]);
        text += QStringLiteral("\r\n");
    }
    return text;
}

void mnbExportWaveform_Click(CommandChannel& channel, DialogHost& host, const WaveformSnapshot& snapshot,
                             const QString& title, const QString& folder) {
    runHandler(channel, host, QStringLiteral("mnbExportWaveform_Click"), [&] {
        const QString text = waveformCsv(snapshot);
        QString chosen =
            dialogs::saveFileName(host.hostWindow(), title, folder, QStringLiteral("waveform.csv"),
                                  QStringLiteral("*.csv (*.csv)"));
        if (chosen.isEmpty()) return;
        // Only a name with no suffix at all is extended: "run" becomes "run.csv", "run.txt" stays
        // as chosen.
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".csv");
        textfile::write(chosen, text);
    });
}

}  // namespace vq
