#include "shell/command_console.h"

#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/whole_file.h"
#include "shell/frm_cmd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace vq {
namespace {

const QString kOpenHandler = QStringLiteral("cmdDSOcmd_Click");

}  // namespace

CommandConsole::CommandConsole(FrmCmd& window, CommandChannel& channel, DialogHost& host, QString listPath,
                               SendCommand send)
    : QObject(&window),
      window_(window),
      channel_(channel),
      host_(host),
      listPath_(std::move(listPath)),
      send_(std::move(send)) {
    connect(window_.tvCmd, &QTreeWidget::itemClicked, this,
            [this](const QTreeWidgetItem* node) { tvCmd_NodeClick(node); });
    // Selection, not the current node: focus alone makes the first node current.
    connect(window_.tvCmd, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> chosen = window_.tvCmd->selectedItems();
        if (!chosen.isEmpty()) tvCmd_NodeClick(chosen.first());
    });
    connect(window_.cmdRun, &QPushButton::clicked, this, [this] { RunCommand(); });
    connect(window_.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Closed by its close box (or Escape) the console is discarded: the next
    // opening reads the list from the file again.
    connect(&window_, &QDialog::rejected, this, [this] { loaded_ = false; });
}

bool CommandConsole::cmdDSOcmd_Click() {
    if (window_.isVisible()) return false;
    // Opened from inside a reply wait, the console would hold that exchange up until it closed.
    if (channel_.busy()) {
        channel_.whenIdle([self = QPointer<CommandConsole>(this)] {
            if (self) self->cmdDSOcmd_Click();
        });
        return false;
    }
    return runHandler(channel_, host_, kOpenHandler, [this] {
        AcquisitionHold hold(channel_, HoldEnd::ResumeIfItRan);
        if (!loaded_) loadList();
        const QPointer<FrmCmd> open(&window_);
        window_.exec();
        // The program ended while the console was open: it is gone, and so is this.
        if (!open) return;
        host_.repaintHost();
        hold.end();
    });
}

void CommandConsole::loadList() {
    try {
        entries_ = parseCommandList(wholefile::read(listPath_, kMaxListBytes));
    } catch (const Failure& failure) {
        // Too long to be a list: the console opens empty rather than freeze the window reading it.
        if (failure.number() != Failure::kTooLarge)
            throw Failure(failure.source(), listPath_ + QStringLiteral(": ") + failure.description());
        LogError(kOpenHandler + QStringLiteral(" : ") + failure.description() +
                     QStringLiteral("; the console lists no command"),
                 failure.source());
        entries_.clear();
    }
    window_.showList(entries_);
    window_.txtCmd->clear();
    window_.lblDescription->clear();
    window_.lblCmdHint->clear();
    loaded_ = true;
}

void CommandConsole::tvCmd_NodeClick(const QTreeWidgetItem* node) {
    const int index = FrmCmd::entryIndex(node);
    if (index < 0 || index >= entries_.size()) return;
    const CommandEntry& entry = entries_[index];
    window_.txtCmd->setText(entry.command);
    window_.lblDescription->setText(entry.description);
    window_.lblCmdHint->setText(entry.hint);
}

void CommandConsole::RunCommand() {
    // A second Enter while the reply is awaited would only be refused by the busy line.
    if (running_) return;
    const RunDecision decision = decideRun(entries_, window_.txtCmd->text());
    switch (decision.kind) {
        case RunDecision::Kind::Nothing:
            return;
        case RunDecision::Kind::Refuse:
            // The command word stays, ready for a new parameter.
            window_.txtCmd->setText(decision.command);
            dialogs::showMessage(&window_, window_.windowTitle(),
                                 kOutOfRange + QStringLiteral("\n\n") + refusalDetail(decision));
            return;
        case RunDecision::Kind::Send:
            break;
    }
    running_ = true;
    host_.showWaiting(decision.command);
    send_(decision.command);
    host_.hideWaiting();
    running_ = false;
}

void CommandConsole::cmdOK_Click() {
    window_.accept();
    host_.repaintHost();
}

}  // namespace vq
