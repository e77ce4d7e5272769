#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace vq {

// One channel's trace in graph units: the samples a block holds, each shifted
// by the channel's position. A short block gives fewer values, never garbage.
QVector<double> decodeTrace(const QByteArray& block, int offset);

// The message box text of a trace: "n,y0,y1,...,y499" and CR LF.
QString traceMessage(int channel, const QVector<double>& y);

}  // namespace vq
