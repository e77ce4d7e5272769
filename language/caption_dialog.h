#pragma once

#include "language/caption_window.h"

#include <QDialog>
#include <QList>

namespace vq {

// A dialog of the main window whose captions come from the caption files:
// created hidden, at start-up or when first needed, with the captions the
// other windows have taken, and hidden again (not destroyed) when closed, so
// it keeps its state.
class CaptionDialog : public QDialog, public CaptionWindow {
public:
    CaptionDialog(const QString& name, const QString& caption, QWidget* parent = nullptr) : QDialog(parent) {
        setObjectName(name);
        setWindowTitle(caption);
        setModal(true);
    }

    QString windowName() const override { return objectName(); }
    QString windowCaption() const override { return windowTitle(); }
    void setWindowCaption(const QString& caption) override { setWindowTitle(caption); }
    QList<QObject*> captionControls() const override { return controls_; }

protected:
    // Registers a control for captions, in the window's order; returns it.
    template <typename Control>
    Control* captioned(Control* control) {
        controls_.append(control);
        return control;
    }

private:
    QList<QObject*> controls_;
};

}  // namespace vq
