// Loaded into the real vq410 with LD_PRELOAD by tests that drive the program
// as a child process, which no test can click into otherwise. Once the
// application object exists it takes the steps VQ410_DRIVE names, one after
// another, separated by ";": "frmSave/cmdOK" (a window's objectName, "/", a
// button's) presses the button as soon as it is shown and enabled;
// "frmDSO/cmdStart=Disconnect" waits until the button or label shows that
// text; a press marked "+" is repeated until the next step can be taken. Afterwards it says on standard
// output when a toolkit dialog (a file dialog or a message box) has opened: "toolkit dialog open: <title>".
// Nothing else of the program is touched.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QWidget* shownControl(const QString& path) {
    const QString window = path.section(QLatin1Char('/'), 0, 0);
    const QString control = path.section(QLatin1Char('/'), 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != window || !top->isVisible()) continue;
        auto* found = top->findChild<QWidget*>(control);
        if (found && found->isVisible() && found->isEnabled()) return found;
    }
    return nullptr;
}

// The text as the user reads it: a mnemonic's marker is not shown.
QString shown(QString text) {
    text.replace(QLatin1String("&&"), QChar(1));
    text.remove(QLatin1Char('&'));
    return text.replace(QChar(1), QLatin1Char('&'));
}

QString textOf(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return shown(button->text());
    if (auto* label = qobject_cast<const QLabel*>(control)) return shown(label->text());
    return {};
}

QWidget* openToolkitDialog() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && (qobject_cast<QFileDialog*>(top) || qobject_cast<QMessageBox*>(top)))
            return top;
    return nullptr;
}

// Whether the step can be taken now: its control is shown (and enabled), and
// for a wait the control shows its text.
bool ready(const QString& step) {
    QString path = step;
    if (path.endsWith(QLatin1Char('+'))) path.chop(1);
    const qsizetype equals = path.indexOf(QLatin1Char('='));
    const QWidget* control = shownControl(equals < 0 ? path : path.left(equals));
    return control && (equals < 0 || textOf(control) == path.mid(equals + 1));
}

void press(const QString& step) {
    QString path = step;
    if (path.endsWith(QLatin1Char('+'))) path.chop(1);
    if (auto* button = qobject_cast<QAbstractButton*>(shownControl(path)))
        // Queued: the press may open a modal dialog, whose loop must not run inside this tick.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// The steps in turn. A press marked "+" ("frmDSO/cmdSave+") is pressed again
// every half second until the next step can be taken, as a user presses a
// button again that did nothing (the program ignores a press while another
// handler runs).
class Driver : public QObject {
public:
    explicit Driver(QStringList steps) : QObject(QCoreApplication::instance()), steps_(std::move(steps)) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { tick(); });
        timer->start(20);
    }

private:
    void tick() {
        if (pressed_) {
            const bool last = next_ == steps_.size();
            if (last || ready(steps_[next_])) {
                pressed_ = false;
            } else if (sincePress_.elapsed() >= 500) {
                press(steps_[next_ - 1]);
                sincePress_.restart();
            }
            return;
        }
        if (next_ < steps_.size()) {
            const QString& step = steps_[next_];
            if (!ready(step)) return;
            ++next_;
            if (step.contains(QLatin1Char('='))) return;
            press(step);
            pressed_ = step.endsWith(QLatin1Char('+'));
            sincePress_.start();
            return;
        }
        if (told_) return;
        if (QWidget* dialog = openToolkitDialog()) {
            told_ = true;
            std::printf("toolkit dialog open: %s\n", qPrintable(dialog->windowTitle()));
            std::fflush(stdout);
        }
    }

    QStringList steps_;
    qsizetype next_ = 0;
    bool pressed_ = false;
    QElapsedTimer sincePress_;
    bool told_ = false;
};

void startDriving() {
    const QStringList steps = qEnvironmentVariable("VQ410_DRIVE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!steps.isEmpty()) new Driver(steps);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)
