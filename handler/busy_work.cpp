/*
 * Tells the installed display about work that lasts. The first BusyWork claims the running pointer
 * and starts a timer; one begun inside it forwards its steps there, and the display hears nothing
 * until the timer fires.
 */
#include "handler/busy_work.h"

#include "platform/clock.h"

#include <QTimer>

namespace vq {
namespace {

BusyDisplay* installedDisplay = nullptr;
BusyWork* running = nullptr;

}  // namespace

void setBusyDisplay(BusyDisplay* display) {
    installedDisplay = display;
}

BusyWork::BusyWork(int steps, bool cancellable) {
    if (running) return;
    running = this;
    outer_ = true;
    shown_.steps = steps;
    shown_.cancellable = cancellable;
    // Waits run the event loop, so the timer fires inside them.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &BusyWork::show);
    timer_->start(clock::toRealMs(kShowAfterMs));
}

BusyWork::~BusyWork() {
    // A nested object must not clear the pointer or hide the outer work's display.
    if (!outer_) return;
    running = nullptr;
    if (visible_ && installedDisplay) installedDisplay->hideBusy();
}

void BusyWork::step(const QString& what) {
    if (!outer_) {
        if (running) running->step(what);
        return;
    }
    ++shown_.step;
    shown_.what = what;
    // Until the timer fires, steps are only recorded; show() then passes on the latest.
    if (visible_) show();
}

BusyWork* BusyWork::current() {
    return running;
}

void BusyWork::cancel() {
    if (!shown_.cancellable) return;
    cancelled_ = true;
}

void BusyWork::show() {
    visible_ = true;
    if (installedDisplay) installedDisplay->showBusy(shown_);
}

}  // namespace vq
