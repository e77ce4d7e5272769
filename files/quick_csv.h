#pragma once

#include <QString>
#include "language/messages.h"

#include <QList>
#include <QVector>

#include <optional>

namespace vq {

class CommandChannel;
class DialogHost;
class Graph;
class ScaleDisplay;
class TextBox;

inline constexpr int kQuickCsvHeaderLines = 3;
inline constexpr int kQuickCsvPoints = 500;
// Lines past the 500th value are not read, so a longer file is fine, but not one of any size.
inline constexpr qint64 kMaxQuickCsvBytes = 1024 * 1024;

// The 500 points of a single-column file: three header lines, then one
// integer a line (a leading "-" and blanks around allowed), line 4 being
// point 0. Lines end with CR LF or LF. A line that is not a 16-bit integer
// leaves its point empty (NaN), as do points the file has no line for; lines
// past the 500th value and a last line without its line end are not read.
QVector<double> parseQuickCsv(const QString& text);

// The curves of a table Export Waveform wrote: the header "Time (s)" and one
// column a channel ("CH1 (V)", "CH2 (V)"), then one row a sample, in volts.
struct ExportedCurves {
    QList<int> channels;           // as the columns name them
    QList<QVector<double>> volts;  // 500 points each; a missing or malformed one is NaN
};
// nullopt when the first line is not such a header.
std::optional<ExportedCurves> parseExportedCsv(const QString& text);

// A single-column file's text; raises vq::Failure when it cannot be read,
// is too long for any such file or holds control characters (not text).
QString readQuickCsv(const QString& path);

// Quick load: asks for a ".csv" file in the program folder and draws it alone
// on "Load1", replacing what was there; the message box then holds its text.
// A table of Export Waveform is drawn in the graph's units at the channels'
// present volts/div, its first channel on "Load1", a second one on "Load2".
// Acquisition is paused meanwhile. A refused file changes nothing but the
// log, and a message box says why; acquisition goes on.
void cmdLoadCSV_Click(CommandChannel& channel, DialogHost& host, Graph& graphDSO, TextBox& txtMsg,
                      const ScaleDisplay& scales, const QString& programFolder, const MessageText& message,
                      const QString& title = QStringLiteral("Load CSV file"));

// Export: the message box's text, unchanged, into "text.csv" in the program
// folder, replacing it whole; a failed write is logged and told.
void cmdExportCSV_Click(DialogHost& host, const TextBox& txtMsg, const QString& programFolder,
                        const MessageText& message);

}  // namespace vq
