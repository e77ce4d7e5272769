/*
 * Relays a precise QTimer's timeout as tick(), converting the interval to real milliseconds at
 * each start; enabling a running timer does not restart it.
 */
#include "platform/ticker.h"

#include "platform/clock.h"

namespace vq {

Ticker::Ticker(int intervalMs, QObject* parent) : QObject(parent), intervalMs_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Ticker::tick);
}

void Ticker::setEnabled(bool on) {
    if (on == timer_.isActive()) return;
    if (on)
        timer_.start(clock::toRealMs(intervalMs_));
    else
        timer_.stop();
}

}  // namespace vq
