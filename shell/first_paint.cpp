#include "shell/first_paint.h"

#include <QEvent>
#include <QWidget>

namespace vq {
namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the window's children are painted and the picture is
            // flushed in the same pass, before the event loop runs this.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::function<void()> then = std::move(then_);
                    deleteLater();
                    then();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

void afterFirstPaint(QWidget& window, std::function<void()> then) {
    new FirstPaintWatch(window, std::move(then));
}

}  // namespace vq
