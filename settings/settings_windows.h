#pragma once

#include "language/messages.h"

#include <QString>

#include <functional>

class QAction;
class QFont;
class QPushButton;

namespace vq {

class ScaleDisplay;
class SettingsTable;
class WindowShelf;

// The settings dialogs and the status report, each opened by its button or
// menu entry and built at its first opening, but the acquisition dialog,
// built at start-up.
struct SettingsWindows {
    SettingsTable& table;
    ScaleDisplay& scales;
    MessageText message;
    // The Channel n menu entry's caption, which the channel dialog's title shows.
    std::function<QString(int n)> channelCaption;
    // How the status report prints.
    std::function<void(const QString& text, const QFont& font)> printText;
    QPushButton& cmdCh1;
    QPushButton& cmdCh2;
    QPushButton& cmdTrig;
    QPushButton& cmdAcq;
    QPushButton& cmdDisplay;
    QAction& mnbConf;
};
void addSettingsWindows(WindowShelf& shelf, const SettingsWindows& needs);

}  // namespace vq
