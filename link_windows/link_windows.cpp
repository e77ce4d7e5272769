/*
 * Registers two windows with the shelf and wires up what opens them. Each builder makes its
 * window, hands it to the shelf and attaches the behaviour object that drives it. An opener looks
 * that behaviour up by window id at every trigger and does nothing when the lookup gives null.
 */
#include "link_windows/link_windows.h"

#include "handler/window_shelf.h"
#include "link_windows/error_log_window.h"
#include "link_windows/frm_err_log.h"
#include "link_windows/frm_rs232.h"
#include "link_windows/serial_setup.h"
#include "platform/double_click.h"

#include <QAction>
#include <QLabel>

namespace vq {

void addLinkWindows(WindowShelf& shelf, const LinkWindows& needs) {
    using Built = WindowShelf::Built;
    // The builder keeps its own copy of needs, since it can run after this function has returned.
    // The copy still refers to the caller's log, actions and label, so those must outlive it.
    shelf.add({WindowId::RS232}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmRS232>(shelf.parent()));
        built.drivenByChild(
            new SerialSetup(window, shelf.channel(), shelf.host(), needs.stored, needs.store));
    });
    QObject::connect(&needs.mnbRS232, &QAction::triggered, shelf.parent(), [&shelf] {
        if (auto* setup = shelf.behaviour<SerialSetup>(WindowId::RS232)) setup->mnbRS232_Click();
    });

    shelf.add(
        {WindowId::ErrLog},
        [&shelf, needs](Built& built) {
            auto& window = built.add(std::make_unique<FrmErrLog>(shelf.parent()));
            built.drivenByChild(
                new ErrorLogWindow(window, needs.log, shelf.channel(), shelf.host(), needs.logPath));
        },
        WindowShelf::Building::AtStartUp);
    const auto open = [&shelf] {
        if (auto* log = shelf.behaviour<ErrorLogWindow>(WindowId::ErrLog)) log->lblDSOCmd_DblClick();
    };
    onDoubleClick(needs.lblDSOCmd, open);
    QObject::connect(&needs.mnbErrLog, &QAction::triggered, shelf.parent(), open);
}

}  // namespace vq
