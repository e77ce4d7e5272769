#include "files/save_text.h"

#include "link/protocol.h"

#include <QStringList>

#include <cmath>

namespace vq {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A line break typed or pasted into a text box would shift every later line of the file.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString BuildCSVText(const WaveformRecord& record) {
    const bool on1 = record.displayed[0], on2 = record.displayed[1];
    if (!on1 && !on2) return QString();

    std::array<std::array<qint16, kSampleCount>, 2> samples{};
    for (int c = 0; c < 2; ++c) {
        // A channel without a whole block (none arrived yet, or a short one) has no data to save.
        if (record.displayed[c] && decodeBlock(record.blocks[c], samples[c].data()) < kSampleCount)
            return kNoMeasuredData;
    }
    QString text;
    text.reserve(20 + kSampleCount * 14);
    text += on1 && on2 ? QStringLiteral("Channel 1,Channel 2")
            : on1      ? QStringLiteral("Channel 1")
                       : QStringLiteral("Channel 2");
    text += kCrLf;
    for (int i = 0; i < kSampleCount; ++i) {
        if (on1) text += QString::number(samples[0][i]);
        if (on1 && on2) text += QLatin1Char(',');
        if (on2) text += QString::number(samples[1][i]);
        text += kCrLf;
    }
    return text;
}

QString descriptionText(const QString& picturePath, const QString& dataPath, const QString& author,
                        const QString& description, const WaveformRecord& record) {
    const auto ifShown = [&](int c, const QString& value) { return record.displayed[c] ? value : kNotSaved; };
    const QStringList lines{picturePath,
                            dataPath,
                            oneLine(author),
                            oneLine(description),
                            ifShown(0, formatPosition(record.positions[0])),
                            ifShown(1, formatPosition(record.positions[1])),
                            ifShown(0, record.voltsLabels[0]),
                            ifShown(1, record.voltsLabels[1]),
                            formatPosition(record.timePosition)};
    return lines.join(kCrLf) + kCrLf;
}

QString formatPosition(double divisions) {
    // -0 reads as 0; a number that is no number still leaves a line the browser can read.
    if (divisions == 0.0 || !std::isfinite(divisions)) return QStringLiteral("0");
    return QString::number(divisions, 'G', 15);
}

}  // namespace vq
