#pragma once

#include <QString>

#include <functional>

class QPushButton;

namespace vq {

class WindowShelf;

// The notice window, built at start-up, and the command console, built at
// its first opening.
struct ShellWindows {
    QString listPath;  // the console's command list
    // Sends a command as typed into txtTest and shows its reply.
    std::function<void(const QString& command)> send;
    QPushButton& cmdDSOcmd;
};
void addShellWindows(WindowShelf& shelf, const ShellWindows& needs);

}  // namespace vq
