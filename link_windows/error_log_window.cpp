#include "link_windows/error_log_window.h"

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "link_windows/frm_err_log.h"
#include "platform/failure.h"
#include "platform/text_box.h"

#include <QPointer>
#include <QPushButton>

namespace vq {

ErrorLogWindow::ErrorLogWindow(FrmErrLog& window, ErrorLog& log, CommandChannel& channel, DialogHost& host,
                               QString path)
    : QObject(&window), window_(window), log_(log), channel_(channel), host_(host), path_(std::move(path)) {
    connect(window_.cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(window_.cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The box is brought up to date when the window is shown, so a hidden
    // window costs nothing however long the log grows.
    connect(&log_, &ErrorLog::logged, this, [this](const QString& entry) {
        if (window_.isVisible()) window_.txtErrLog->appendPlainText(entry);
    });
}

void ErrorLogWindow::lblDSOCmd_DblClick() {
    if (window_.isVisible()) return;
    // Opened from inside a reply wait, the window would hold that exchange up until it closed.
    if (channel_.busy()) {
        channel_.whenIdle([self = QPointer<ErrorLogWindow>(this)] {
            if (self) self->lblDSOCmd_DblClick();
        });
        return;
    }
    window_.txtErrLog->setPlainText(log_.text());
    window_.exec();
}

void ErrorLogWindow::cmdClear_Click() {
    log_.clear();
    window_.txtErrLog->clear();
    // The file follows, so that the entries appended to it from now on are all it holds.
    try {
        log_.save(path_);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cmdClear_Click : ") + failure.description(), failure.source());
    }
}

void ErrorLogWindow::cmdClose_Click() {
    try {
        log_.save(path_);
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cmdClose_Click : ") + failure.description(), failure.source());
    }
    window_.accept();
    host_.repaintHost();
}

}  // namespace vq
