#pragma once

// A dialog host that keeps what the dialogs asked of the main window, for
// tests that drive a dialog's behaviour without the main window.

#include "handler/dialog_host.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace vq::test {

struct RecordingHost : vq::DialogHost {
    explicit RecordingHost(QWidget* dialogParent = nullptr) : parent(dialogParent) {}

    QWidget* parent;                  // the dialogs' parent
    bool waiting = false;             // "Waiting" shows now
    QStringList waitingDetails;       // what "Waiting" said each time it was shown ("" for its own caption)
    std::function<void()> onWaiting;  // runs each time "Waiting" is shown
    QStringList messages;             // the message box's lines since it was last cleared
    int clears = 0;
    int linesWhileNotWaiting = 0;  // lines written while "Waiting" did not show
    bool notice = false;           // the notice window shows now
    int repaints = 0;

    QWidget* hostWindow() override { return parent; }
    void showWaiting(const QString& detail) override {
        waiting = true;
        waitingDetails << detail;
        if (onWaiting) onWaiting();
    }
    void hideWaiting() override { waiting = false; }
    void clearMessages() override {
        messages.clear();
        ++clears;
    }
    void appendMessage(const QString& line) override {
        messages << line;
        if (!waiting) ++linesWhileNotWaiting;
    }
    void showNotice(const QString&) override { notice = true; }
    void hideNotice() override { notice = false; }
    void repaintHost() override { ++repaints; }
};

// The same, with a hidden window of its own as the dialogs' parent.
struct RecordingHostWindow : RecordingHost {
    QWidget window;
    RecordingHostWindow() { parent = &window; }
};

}  // namespace vq::test
