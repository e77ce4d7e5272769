/*
 * Registers two windows with the shelf, each through a builder that the shelf runs when it wants
 * the window, and routes a button's clicks to the console's behaviour.
 */
#include "shell/shell_windows.h"

#include "handler/window_shelf.h"
#include "shell/command_console.h"
#include "shell/frm_cmd.h"
#include "shell/frm_msg.h"

#include <QPushButton>

namespace vq {

void addShellWindows(WindowShelf& shelf, const ShellWindows& needs) {
    using Built = WindowShelf::Built;
    shelf.add(
        {WindowId::Msg}, [&shelf](Built& built) { built.add(std::make_unique<FrmMsg>(shelf.parent())); },
        WindowShelf::Building::AtStartUp);
    // The builder keeps its own copy of needs because it may run after this function has returned.
    shelf.add({WindowId::Cmd}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmCmd>(shelf.parent()));
        built.drivenByChild(
            new CommandConsole(window, shelf.channel(), shelf.host(), needs.listPath, needs.send));
    });
    QObject::connect(&needs.cmdDSOcmd, &QPushButton::clicked, shelf.parent(), [&shelf] {
        if (auto* console = shelf.behaviour<CommandConsole>(WindowId::Cmd)) console->cmdDSOcmd_Click();
    });
}

}  // namespace vq
