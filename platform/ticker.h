#pragma once

#include <QObject>
#include <QTimer>

namespace vq {

// A repeating timer whose interval is in program milliseconds (see clock.h).
class Ticker : public QObject {
    Q_OBJECT
public:
    explicit Ticker(int intervalMs, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return timer_.isActive(); }
    int interval() const { return intervalMs_; }

signals:
    void tick();

private:
    int intervalMs_;
    QTimer timer_;
};

}  // namespace vq
