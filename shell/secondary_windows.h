#pragma once

#include "language/caption_window.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <vector>

namespace vq {

// A dialog of the main window: created hidden at start-up so that it takes
// its captions with the others, hidden again (not destroyed) when closed.
class SecondaryWindow : public QDialog, public CaptionWindow {
    Q_OBJECT
public:
    SecondaryWindow(const QString& name, const QString& caption, QWidget* parent = nullptr);

    QString windowName() const override { return objectName(); }
    QString windowCaption() const override { return windowTitle(); }
    void setWindowCaption(const QString& caption) override { setWindowTitle(caption); }
    QList<QObject*> captionControls() const override { return controls_; }

protected:
    // Registers a control for captions, in the window's order.
    void addCaptionControl(QObject* control) { controls_.append(control); }

private:
    QList<QObject*> controls_;
};

// The seventeen windows in the order captions are applied; the first is the main window.
const QStringList& captionWindowOrder();

// The sixteen dialogs in the order they are unloaded at exit.
const QStringList& unloadOrder();

// Creates every dialog the main window owns that has no window class of its own yet.
std::vector<std::unique_ptr<SecondaryWindow>> createSecondaryWindows(QWidget* parent);

}  // namespace vq
