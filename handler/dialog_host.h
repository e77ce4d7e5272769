#pragma once

#include <QString>

class QWidget;

namespace vq {

// What the settings dialogs, autoset and the pickers need of the main window
// while they run: the "Waiting" label, the message box, a notice window and
// a repaint. The main window implements it.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // The parent of the dialogs.
    virtual QWidget* hostWindow() = 0;
    // The "Waiting" label, shown and drawn at once; `detail` says what is
    // being done (empty: the label's own caption).
    virtual void showWaiting(const QString& detail = QString()) = 0;
    virtual void hideWaiting() = 0;
    // The "Waiting" label's own caption, in the language in use: what a
    // dialog shows beside the controls that wait for the instrument.
    virtual QString waitingCaption() const { return QStringLiteral("Waiting"); }
    // The message box `txtMsg`.
    virtual void clearMessages() = 0;
    virtual void appendMessage(const QString& line) = 0;  // the line and CR LF, drawn at once
    // The message window `frmMsg`, shown without blocking.
    virtual void showNotice(const QString& text) = 0;
    virtual void hideNotice() = 0;
    virtual void repaintHost() = 0;
};

}  // namespace vq
