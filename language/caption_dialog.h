#pragma once

#include "language/caption_window.h"
#include "language/window_table.h"

#include <QDialog>
#include <QList>
#include <QScreen>

class QHBoxLayout;
class QPushButton;

namespace vq {

// A dialog of the main window whose captions come from the caption files:
// created hidden, at start-up or when first needed, with the captions the
// other windows have taken, and hidden again (not destroyed) when closed, so
// it keeps its state.
class CaptionDialog : public QDialog, public CaptionWindow {
public:
    // Named and captioned as the window table's row for `id` says.
    explicit CaptionDialog(WindowId id, QWidget* parent = nullptr) : QDialog(parent) {
        setObjectName(windowRow(id).objectName());
        setWindowTitle(windowRow(id).designCaption());
        setModal(true);
    }

    QString windowName() const override { return objectName(); }
    QString windowCaption() const override { return windowTitle(); }
    void setWindowCaption(const QString& caption) override { setWindowTitle(caption); }
    QList<QObject*> captionControls() const override { return controls_; }

    // Sized, when it asks to be, before the dialog places itself on the screen.
    void setVisible(bool visible) override {
        // Room is left on the screen for the window manager's title bar and borders.
        constexpr QSize kWindowFrame(16, 48);
        const QScreen* shown = screen();
        if (visible && openAtPreferredSize_ && !shownBefore_ && shown)
            resize(sizeHint()
                       .boundedTo(shown->availableGeometry().size() - kWindowFrame)
                       .expandedTo(minimumSizeHint())
                       .expandedTo(minimumSize()));
        shownBefore_ = shownBefore_ || visible;
        QDialog::setVisible(visible);
    }

protected:
    // The first time it is shown, the dialog takes the size its layout asks
    // for, cut to the screen it opens on, instead of at most two thirds of
    // the screen: for windows whose content reads best whole.
    void openAtPreferredSize() { openAtPreferredSize_ = true; }

    // OK, the default button, and Cancel with their designed captions, named
    // "cmdOK" and "cmdCancel" and registered for captions now, in that order;
    // children of `parent`, or of the layout that takes them when it is none.
    void addClosingButtons(QPushButton*& ok, QPushButton*& cancel, const char* okCaption,
                           const char* cancelCaption, QWidget* parent);
    // The row that closes the dialog: `leading` at the left, OK and Cancel at the right.
    static QHBoxLayout* closingRow(QPushButton* ok, QPushButton* cancel, QWidget* leading = nullptr);

    // Registers a control for captions, in the window's order; returns it.
    template <typename Control>
    Control* captioned(Control* control) {
        controls_.append(control);
        return control;
    }

private:
    QList<QObject*> controls_;
    bool openAtPreferredSize_ = false;
    bool shownBefore_ = false;
};

}  // namespace vq
