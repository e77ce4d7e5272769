#pragma once

#include <QString>
#include <QVector>

namespace vq {

class CommandChannel;
class DialogHost;
class Graph;
class TextBox;

inline constexpr int kQuickCsvHeaderLines = 3;
inline constexpr int kQuickCsvPoints = 500;

// The 500 points of a single-column file: three header lines, then one
// integer a line (a leading "-" and blanks around allowed), line 4 being
// point 0. A line that is not a 16-bit integer leaves its point empty (NaN),
// as do points the file has no line for; lines past the 500th value and a
// last line without CR LF are not read.
QVector<double> parseQuickCsv(const QString& text);

// A single-column file's text; raises vq::Failure when it cannot be read,
// is too long for any such file or holds control characters (not text).
QString readQuickCsv(const QString& path);

// Quick load: asks for a ".csv" file in the program folder and draws it alone
// on "Load1", replacing what was there; the message box then holds its text.
// Acquisition is paused meanwhile. A refused file changes nothing.
void cmdLoadCSV_Click(CommandChannel& channel, DialogHost& host, Graph& graphDSO, TextBox& txtMsg,
                      const QString& programFolder, const QString& title = QStringLiteral("Load CSV file"));

// Export: the message box's text, unchanged, into "text.csv" in the program
// folder, replacing it whole; a failed write is logged.
void cmdExportCSV_Click(const TextBox& txtMsg, const QString& programFolder);

}  // namespace vq
