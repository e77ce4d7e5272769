#include "files/quick_csv.h"

#include "files/acquisition_pause.h"
#include "link/dialog_host.h"
#include "link/error_log.h"
#include "link/handler_scope.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/text_box.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace vq {
namespace {

constexpr int kLoad1 = 3;
// Lines past the 500th are ignored, so a longer file is fine, but not one of any size.
constexpr qint64 kMaxQuickCsvBytes = 16 << 20;

bool parsePoint(QStringView line, double* value) {
    const QStringView t = line.trimmed();
    const qsizetype start = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (t.size() == start) return false;
    for (qsizetype i = start; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) return false;
    *value = double(v);
    return true;
}

}  // namespace

QVector<double> parseQuickCsv(const QString& text) {
    QVector<double> points(kQuickCsvPoints, std::numeric_limits<double>::quiet_NaN());
    const QStringView all(text);
    const QStringView lineEnd(u"\r\n");
    qsizetype at = 0;
    for (int line = 0; line < kQuickCsvHeaderLines + kQuickCsvPoints; ++line) {
        const qsizetype end = all.indexOf(lineEnd, at);
        if (end < 0) break;  // the last line without CR LF is not read
        if (line >= kQuickCsvHeaderLines) {
            double v = 0.0;
            if (parsePoint(all.sliced(at, end - at), &v)) points[line - kQuickCsvHeaderLines] = v;
        }
        at = end + 2;
    }
    return points;
}

QString readQuickCsv(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxQuickCsvBytes)
        throw Failure(
            kProgramSource,
            QStringLiteral("%1 is %2 bytes long, too long for a waveform").arg(path).arg(info.size()));
    const QString text = textfile::read(path);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\r' && u != '\n' && u != '\t') || u == 0x7F)
            throw Failure(kProgramSource, QStringLiteral("%1 is not a text file").arg(path));
    }
    return text;
}

void cmdLoadCSV_Click(CommandChannel& channel, DialogHost& host, Graph& graphDSO, TextBox& txtMsg,
                      const QString& programFolder, const QString& title) {
    runHandler(channel, host, QStringLiteral("cmdLoadCSV_Click"), [&] {
        AcquisitionPause pause(channel);
        const QString chosen = dialogs::openFileName(host.hostWindow(), title, programFolder, QString(),
                                                     QStringLiteral("*.csv (*.csv)"));
        if (!chosen.isEmpty()) {
            const QString text = readQuickCsv(chosen);
            const QVector<double> points = parseQuickCsv(text);
            txtMsg.setPlainText(text);
            graphDSO.setPlotData(kLoad1, points);
            graphDSO.setPlotVisible(kLoad1, true);
        }
        pause.resume();
    });
}

void cmdExportCSV_Click(const TextBox& txtMsg, const QString& programFolder) {
    try {
        textfile::write(QDir(programFolder).filePath(QStringLiteral("text.csv")), txtMsg.toPlainText());
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cmdExportCSV_Click : ") + failure.description(), failure.source());
    }
}

}  // namespace vq
