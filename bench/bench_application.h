#pragma once

// The application object of the benchmark programs. It tells when a widget
// has reached the screen: the event in which the widget (or a widget inside
// it) was painted has been handled to its end, the flush of the window
// included, and control is back in the event loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace vqbench {

class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    static BenchApplication& instance() {
        return *static_cast<BenchApplication*>(QCoreApplication::instance());
    }

    using Matches = std::function<bool(QWidget*)>;

    // `painted` runs each time `widget` has reached the screen; a null widget
    // stops every watch.
    void watchPaint(QWidget* widget, std::function<void()> painted) {
        watches_.clear();
        if (widget) addPaintWatch(widget, std::move(painted));
    }
    // A further watch beside those already kept.
    void addPaintWatch(QWidget* widget, std::function<void()> painted) {
        addPaintWatch([widget](QWidget* w) { return w == widget || widget->isAncestorOf(w); },
                      std::move(painted));
    }
    // Each time a widget `matches` holds for has reached the screen; for a
    // window that does not exist yet.
    void addPaintWatch(Matches matches, std::function<void()> painted) {
        watches_.push_back({std::move(matches), std::move(painted), false});
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            for (Watch& w : watches_)
                if (w.matches(widget)) w.paintedInEvent = true;
        }
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        if (--depth_ == 0) {
            // A callback may change the watches, so it runs on a copy.
            std::vector<std::function<void()>> due;
            for (Watch& w : watches_)
                if (std::exchange(w.paintedInEvent, false) && w.painted) due.push_back(w.painted);
            for (const auto& painted : due) painted();
        }
        return handled;
    }

private:
    struct Watch {
        Matches matches;
        std::function<void()> painted;
        bool paintedInEvent;
    };
    std::vector<Watch> watches_;
    int depth_ = 0;
};

// The window named `name` and every widget in it.
inline BenchApplication::Matches inWindowNamed(const QString& name) {
    return [name](QWidget* w) { return w->window()->objectName() == name; };
}

// Milliseconds since `clock` started.
inline double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Handles what is pending (a paint after show(), a queued redraw) before a
// frame is timed, so that its paint cannot end the frame.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Milliseconds from the start of `change` until `widget` has reached the
// screen; -1 when it has not within two seconds. What was pending is handled
// first, so the paint that ends the frame is the one the change asked for.
inline double msToScreen(QWidget& widget, const std::function<void()>& change) {
    settle();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 paintedNs = -1;
    BenchApplication::instance().watchPaint(&widget, [&] {
        if (paintedNs >= 0) return;
        paintedNs = clock.nsecsElapsed();
        loop.quit();
    });
    clock.start();
    change();
    if (paintedNs < 0) loop.exec();
    BenchApplication::instance().watchPaint(nullptr, {});
    return paintedNs < 0 ? -1 : double(paintedNs) / 1e6;
}

}  // namespace vqbench
