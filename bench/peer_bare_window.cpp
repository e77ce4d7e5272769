// The peer of the start-up benchmark: a bare Qt 6 main window, started and
// ended the way the program is, so that the two figures differ only by what
// the program itself does.
//   peer_bare_window [--first-paint]
// With --first-paint it prints "painted" as soon as its first paint has been
// delivered, then exits; without, it stays open until it is ended.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>

#include <cstdio>
#include <cstring>

namespace {

class ExitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    // As large as the program's window, which takes what a small screen offers.
    window.resize(window.screen()->availableGeometry().size());
    ExitAfterFirstPaint exitAfterFirstPaint;
    if (argc > 1 && std::strcmp(argv[1], "--first-paint") == 0)
        window.installEventFilter(&exitAfterFirstPaint);
    window.show();
    return app.exec();
}
