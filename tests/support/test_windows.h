#pragma once

// Driving the program's own dialogs as a user would: once the dialog is on
// the screen, its real buttons are pressed through a queued call, never from
// inside a polling timer.

#include "language/caption_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace vq::test {

// Runs `action` from the event loop the first time `widget` receives an
// event for which `seen` holds.
inline void onceSeen(QWidget& widget, std::function<bool(QWidget&, QEvent&)> seen,
                     std::function<void()> action) {
    class Filter : public QObject {
    public:
        Filter(QWidget& widget, std::function<bool(QWidget&, QEvent&)> seen, std::function<void()> action)
            : QObject(&widget), seen_(std::move(seen)), action_(std::move(action)) {
            widget.installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (seen_(*static_cast<QWidget*>(watched), *event)) {
                watched->removeEventFilter(this);
                QMetaObject::invokeMethod(
                    watched, [action = std::move(action_)] { action(); }, Qt::QueuedConnection);
                deleteLater();
            }
            return false;
        }

    private:
        std::function<bool(QWidget&, QEvent&)> seen_;
        std::function<void()> action_;
    };
    new Filter(widget, std::move(seen), std::move(action));
}

// Runs `action` from the event loop the first time `window` is shown after
// this call (for a modal dialog: inside its exec, once it is up).
inline void onceShown(QWidget& window, std::function<void()> action) {
    onceSeen(
        window, [](QWidget&, QEvent& event) { return event.type() == QEvent::Show; }, std::move(action));
}

// Runs `action` from the event loop once `window` is shown and its `ok`
// button can be pressed: a settings dialog that asks the instrument as it
// opens is then filled, every reply in.
inline void onceReady(QWidget& window, QAbstractButton& ok, std::function<void()> action) {
    QPointer<QAbstractButton> target(&ok);
    onceShown(window, [target, action = std::move(action)]() mutable {
        if (!target) return;
        if (target->isEnabled()) {
            action();
            return;
        }
        onceSeen(
            *target,
            [](QWidget& button, QEvent& event) {
                return event.type() == QEvent::EnabledChange && button.isEnabled();
            },
            std::move(action));
    });
}

// Presses `button` once its dialog is shown and its `ok` can be pressed.
inline void clickWhenReady(QWidget& window, QAbstractButton& ok, QAbstractButton& button) {
    QPointer<QAbstractButton> target(&button);
    onceReady(window, ok, [target] {
        if (target) target->click();
    });
}

// Presses `button` once its dialog is shown.
inline void clickWhenShown(QWidget& window, QAbstractButton& button) {
    QPointer<QAbstractButton> target(&button);
    onceShown(window, [target] {
        if (target) target->click();
    });
}

// The shown caption controls of `window` that got less room than they ask
// for, each as its name and width: cut or squeezed captions.
inline QStringList squeezedCaptions(const CaptionWindow& window) {
    QStringList out;
    for (const QObject* control : window.captionControls()) {
        const auto* widget = qobject_cast<const QWidget*>(control);
        if (widget && widget->isVisible() && widget->width() < widget->sizeHint().width())
            out << widget->objectName() + QLatin1Char(' ') + QString::number(widget->width());
    }
    return out;
}

}  // namespace vq::test
