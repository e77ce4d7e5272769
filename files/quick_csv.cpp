/*
 * Loads curves from CSV text onto the graph and writes the message box's text back out. A load is
 * one chain inside runHandler: the dialog gives a path, readQuickCsv returns checked text,
 * curvesOf picks the parser by the first line, and only then are the text box and the graph
 * touched. A Failure from reading, parsing or the volts/div lookup therefore leaves both as they
 * were. Points without a usable value travel as NaN, so a bad cell costs one point and not the
 * file.
 */
#include "files/quick_csv.h"

#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/error_log.h"
#include "link/scale_display.h"
#include "link/scale_label.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/text_box.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QLocale>
#include <QWidget>

#include <cmath>
#include <limits>

namespace vq {
namespace {

// Graph slots: the first or only curve goes to 3, a second one to 4.
constexpr int kLoad1 = 3;
constexpr int kLoad2 = 4;
const QString kTimeColumn = QStringLiteral("Time (s)");
// Samples are 50 units to a division.
constexpr double kUnitsPerDivision = 50.0;

// The complete lines of a text, ended by CR LF or LF; the text after the last line end is no line.
QList<QStringView> completeLines(const QString& text, qsizetype most) {
    // The views point into `text`, which must outlive the returned list.
    QList<QStringView> lines;
    const QStringView all(text);
    qsizetype at = 0;
    // The cap ends the scan once enough lines are found, however long the text is.
    while (lines.size() < most) {
        const qsizetype end = all.indexOf(QLatin1Char('\n'), at);
        if (end < 0) break;
        QStringView line = all.sliced(at, end - at);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        lines << line;
        at = end + 1;
    }
    return lines;
}

// Digits are checked by hand because toInt alone would also take a leading "+". A lone "-" is
// refused, and *value is written only on success.
bool parsePoint(QStringView line, double* value) {
    const QStringView t = line.trimmed();
    const qsizetype start = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (t.size() == start) return false;
    for (qsizetype i = start; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    // toInt accepts any int, so "40000" gets this far and is refused by the 16-bit range.
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) return false;
    *value = double(v);
    return true;
}

}  // namespace

QVector<double> parseQuickCsv(const QString& text) {
    QVector<double> points(kQuickCsvPoints, std::numeric_limits<double>::quiet_NaN());
    const QList<QStringView> lines = completeLines(text, kQuickCsvHeaderLines + kQuickCsvPoints);
    // Index 3, the fourth line, fills point 0. The cap of 503 lines makes 502 the last index,
    // which fills point 499, so the write stays inside the vector.
    for (qsizetype line = kQuickCsvHeaderLines; line < lines.size(); ++line) {
        double v = 0.0;
        if (parsePoint(lines[line], &v)) points[line - kQuickCsvHeaderLines] = v;
    }
    return points;
}

std::optional<ExportedCurves> parseExportedCsv(const QString& text) {
    // One header and 500 rows: the last row index is 500, which fills point 499.
    const QList<QStringView> lines = completeLines(text, 1 + kQuickCsvPoints);
    if (lines.isEmpty()) return std::nullopt;
    const QList<QStringView> header = lines.first().split(QLatin1Char(','));
    if (header.size() < 2 || header.size() > 3 || header.first().trimmed() != kTimeColumn)
        return std::nullopt;
    ExportedCurves curves;
    // Column order is kept, so "CH2 (V)" before "CH1 (V)" gives channels {2, 1}, and volts[c - 1]
    // belongs to channels[c - 1].
    for (qsizetype c = 1; c < header.size(); ++c) {
        const QStringView name = header[c].trimmed();
        if (name == u"CH1 (V)")
            curves.channels << 1;
        else if (name == u"CH2 (V)")
            curves.channels << 2;
        else
            return std::nullopt;
        curves.volts << QVector<double>(kQuickCsvPoints, std::numeric_limits<double>::quiet_NaN());
    }
    for (qsizetype row = 1; row < lines.size(); ++row) {
        const QList<QStringView> cells = lines[row].split(QLatin1Char(','));
        // The time cell is not read: a sample's place comes from its row number. A short row
        // leaves its remaining channels NaN, and extra cells are ignored.
        for (qsizetype c = 1; c < header.size() && c < cells.size(); ++c) {
            bool ok = false;
            // The C locale takes "." as the decimal point whatever the system's settings. It also
            // reads "inf" and "nan" as numbers, hence the isfinite test.
            const double v = QLocale::c().toDouble(cells[c].trimmed(), &ok);
            if (ok && std::isfinite(v)) curves.volts[c - 1][row - 1] = v;
        }
    }
    return curves;
}

QString readQuickCsv(const QString& path) {
    const QString text = wholefile::read(path, kMaxQuickCsvBytes);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tab, CR and LF may pass; another character below 0x20, or DEL, refuses the file.
        if ((u < 0x20 && u != '\r' && u != '\n' && u != '\t') || u == 0x7F)
            throw Failure(kProgramSource, QStringLiteral("%1 is not a text file").arg(path));
    }
    return text;
}

namespace {

// The curves to draw, slot by slot: a single column on "Load1", a table of
// Export Waveform in graph units at the channels' present volts/div.
QList<QPair<int, QVector<double>>> curvesOf(const QString& text, const ScaleDisplay& scales) {
    const std::optional<ExportedCurves> exported = parseExportedCsv(text);
    // Text without the exported header is not an error here: it is read as a single column, even
    // if that yields 500 empty points.
    if (!exported) return {{kLoad1, parseQuickCsv(text)}};
    QList<QPair<int, QVector<double>>> curves;
    for (qsizetype i = 0; i < exported->channels.size(); ++i) {
        const int channel = exported->channels[i];
        const QString label = scales.scaleLabel(channel == 2 ? Scale::Chan2 : Scale::Chan1);
        double voltsPerDivision = 0.0;
        // A label that cannot be read leaves voltsPerDivision at 0, so the check below refuses it
        // with a message naming the channel.
        try {
            voltsPerDivision = scaleLabelNumber(label) * voltsUnitFactor(label);
        } catch (const Failure&) {
        }
        // Written as a negation so that NaN is refused along with zero and negative values, before
        // the division.
        if (!(voltsPerDivision > 0.0))
            throw Failure(
                kProgramSource,
                QStringLiteral("channel %1's volts/div is not known (\"%2\")").arg(channel).arg(label));
        QVector<double> units = exported->volts[i];
        // At 0.5 V/div the factor is 50 / 0.5 = 100, so 1.5 V becomes 150 units, or three
        // divisions. NaN points stay NaN.
        for (double& v : units) v *= kUnitsPerDivision / voltsPerDivision;
        // The slot follows the column order, not the channel number: a table with channel 2 alone
        // goes to the first slot.
        curves.append({i == 0 ? kLoad1 : kLoad2, units});
    }
    return curves;
}

}  // namespace

void cmdLoadCSV_Click(CommandChannel& channel, DialogHost& host, Graph& graphDSO, TextBox& txtMsg,
                      const ScaleDisplay& scales, const QString& programFolder, const MessageText& message,
                      const QString& title) {
    runHandler(channel, host, QStringLiteral("cmdLoadCSV_Click"), [&] {
        AcquisitionHold hold(channel, HoldEnd::ResumeIfItRan);
        const QString chosen = dialogs::openFileName(host.hostWindow(), title, programFolder, QString(),
                                                     QStringLiteral("*.csv (*.csv)"));
        if (!chosen.isEmpty()) {
            try {
                // Both calls can throw Failure, so they must come before the first change to the
                // text box or graph.
                const QString text = readQuickCsv(chosen);
                const auto curves = curvesOf(text, scales);
                txtMsg.setPlainText(text);
                for (const auto& [slot, points] : curves) {
                    graphDSO.setPlotData(slot, points);
                    graphDSO.setPlotVisible(slot, true);
                }
            } catch (const Failure& failure) {
                // The file was refused, not the line: acquisition goes on.
                LogNotice(QStringLiteral("cmdLoadCSV_Click : ") + failure.description(), failure.source());
                QWidget* window = host.hostWindow();
                dialogs::showMessage(
                    window, window ? window->windowTitle() : QString(),
                    message(Message::ReadRefused) + QStringLiteral("\n\n") + failure.description());
            }
        }
        // Reached after a load, an empty path and a refused file alike; an exception other than
        // Failure skips it and goes on to runHandler.
        hold.end();
    });
}

void cmdExportCSV_Click(DialogHost& host, const TextBox& txtMsg, const QString& programFolder,
                        const MessageText& message) {
    // There is no runHandler around this one, so the Failure is logged and told here.
    try {
        wholefile::write(QDir(programFolder).filePath(QStringLiteral("text.csv")), txtMsg.toPlainText(),
                         Links::Replace);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cmdExportCSV_Click : ") + failure.description(), failure.source());
        QWidget* window = host.hostWindow();
        dialogs::showMessage(window, window ? window->windowTitle() : QString(),
                             message(Message::SaveFailed) + QStringLiteral("\n\n") + failure.description());
    }
}

}  // namespace vq
