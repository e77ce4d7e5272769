#pragma once

#include "link/command_list.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTreeWidgetItem;

namespace vq {

class CommandChannel;
class DialogHost;
class FrmCmd;

// The command console's behaviour: the list read from "dso.cmd" as a tree,
// the chosen command's description and hint, and the range check before a
// command goes to the instrument through the main window.
class CommandConsole : public QObject {
public:
    // Puts a command into the main window's txtTest and sends it there (SendCmd).
    using SendCommand = std::function<void(const QString& command)>;
    static constexpr qint64 kMaxListBytes = kMaxCommandListBytes;

    // Lives as long as `window`, whose controls it answers; `listPath` is "dso.cmd".
    CommandConsole(FrmCmd& window, CommandChannel& channel, DialogHost& host, QString listPath,
                   SendCommand send);

    // cmdDSOcmd and Tools > Command List: pauses acquisition, reads the list
    // when it is not read yet, shows the console modally and starts
    // acquisition when it has closed. A list that cannot be read ends the
    // opening before the console shows; acquisition then stays stopped. A
    // list longer than kMaxListBytes is logged and the console opens empty.
    // Returns whether the opening ran to its end.
    bool cmdDSOcmd_Click();
    // A node chosen: its text in the command box, its description and hint shown.
    void tvCmd_NodeClick(const QTreeWidgetItem* node);
    // Run and Enter in the command box: checks the command box's text and sends it.
    void RunCommand();
    // Hides the console, which keeps its tree and command box for the next opening.
    void cmdOK_Click();

    const QList<CommandEntry>& entries() const { return entries_; }

private:
    void loadList();

    FrmCmd& window_;
    CommandChannel& channel_;
    DialogHost& host_;
    QString listPath_;
    SendCommand send_;
    QList<CommandEntry> entries_;
    bool loaded_ = false;
    bool running_ = false;
};

}  // namespace vq
