#include "link/delay.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>

namespace vq {
namespace {

bool g_waitsCut = false;

}  // namespace

void setWaitsCut(bool cut) {
    g_waitsCut = cut;
}

void Delay(qint32 ms) {
    const quint32 start = clock::tickCount();
    for (;;) {
        QCoreApplication::processEvents();
        if (g_waitsCut) return;
        // Unsigned difference: correct across the wrap of the tick count.
        const quint32 elapsed = clock::tickCount() - start;
        if (qint64(elapsed) > qint64(ms)) return;
        QThread::msleep(1);  // keeps a long wait from spinning the processor
    }
}

}  // namespace vq
