#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <array>

namespace vq {

// Main-window state of the live traces.
struct TraceState {
    qint16 CurrentChannel = 1;  // channel requested on the latest tick
    QByteArray Ch1Block;        // last block received per channel, kept whole
    QByteArray Ch2Block;
    QVector<double> SampleX;  // X of the live plots: -250 to 249
    bool TimeCursors = true;

    TraceState();
    const QByteArray& block(int channel) const { return channel == 2 ? Ch2Block : Ch1Block; }
};

}  // namespace vq
