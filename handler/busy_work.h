#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace vq {

// What a piece of work the user waits for shows: what it is doing, step n of
// m (m is 0 when the count is not known) and whether it offers Cancel.
struct BusyStep {
    QString what;
    int step = 0;
    int steps = 0;
    bool cancellable = false;
    bool operator==(const BusyStep&) const = default;
};

// Where the work is shown (the main window: busy cursor, progress, Cancel).
class BusyDisplay {
public:
    virtual ~BusyDisplay() = default;
    virtual void showBusy(const BusyStep& step) = 0;
    virtual void hideBusy() = 0;
};

// The display in use; none by default, then work shows nothing.
void setBusyDisplay(BusyDisplay* display);

// One piece of work of the instrument's that the user waits for (verified
// sends, autoset's wait): shown once it has lasted half a second of program
// time, updated at each step, hidden when the object goes. Work runs one at
// a time (the handler protocol sees to it); one begun inside another adds
// nothing of its own and leaves the outer one in charge.
class BusyWork : public QObject {
    Q_OBJECT
public:
    // How long work runs unannounced, in program milliseconds.
    static constexpr int kShowAfterMs = 500;

    BusyWork(int steps, bool cancellable);
    ~BusyWork() override;

    // The next step begins, doing `what`.
    void step(const QString& what);
    bool cancelled() const { return cancelled_; }

    // The work under way, if any; the display's Cancel calls cancel() on it.
    static BusyWork* current();
    void cancel();

private:
    void show();

    BusyStep shown_;
    QTimer* timer_ = nullptr;
    bool visible_ = false;
    bool cancelled_ = false;
    bool outer_ = false;
};

}  // namespace vq
