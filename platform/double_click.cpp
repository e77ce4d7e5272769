/*
 * Turns double-clicks on a widget into calls of a function, using an event filter that is the
 * widget's child and so is deleted with it.
 */
#include "platform/double_click.h"

#include <QEvent>
#include <QWidget>

namespace vq {
namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QWidget& widget, std::function<void()> action)
        : QObject(&widget), action_(std::move(action)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
        action_();
        // Returning true ends the event here: the widget's own double-click handling does not run.
        return true;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void onDoubleClick(QWidget& widget, std::function<void()> action) {
    new DoubleClickFilter(widget, std::move(action));
}

}  // namespace vq
