#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace vq {

class Graph;

// One channel's trace in graph units: the samples a block holds, each shifted
// by the channel's position. A short block gives fewer values, never garbage.
QVector<double> decodeTrace(const QByteArray& block, int offset);

// Draws a block as channel `channel`'s trace, shifted by the channel's
// position in divisions, at `sampleX` (one X a sample, from -250); returns the
// trace. The graph's failures are not the caller's: a trace it refuses stays as it was.
QVector<double> drawTrace(Graph& graph, int channel, const QVector<double>& sampleX, const QByteArray& block,
                          double position);

// The message box text of a trace: "n,y0,y1,...,y499" and CR LF.
QString traceMessage(int channel, const QVector<double>& y);

}  // namespace vq
