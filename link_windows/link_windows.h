#pragma once

#include "link/line_settings.h"

#include <QString>

#include <functional>

class QAction;
class QLabel;

namespace vq {

class ErrorLog;
class WindowShelf;

// The serial settings dialog, built at its first opening, and the error log
// window, built at start-up since it shows every entry logged meanwhile.
struct LinkWindows {
    ErrorLog& log;
    QString logPath;
    // The line's texts as the settings table holds them, and how OK stores them.
    std::function<SerialSettings()> stored;
    std::function<void(const SerialSettings&)> store;
    QAction& mnbRS232;
    QAction& mnbErrLog;
    QLabel& lblDSOCmd;  // double-clicked, it opens the error log too
};
void addLinkWindows(WindowShelf& shelf, const LinkWindows& needs);

}  // namespace vq
