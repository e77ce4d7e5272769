#pragma once

#include "language/caption_dialog.h"
#include "link/command_list.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vq {

// The command console: the command list as a tree of groups and commands,
// the selected command's description and syntax hint, the command box and
// the buttons Run and Close.
class FrmCmd : public CaptionDialog {
public:
    explicit FrmCmd(QWidget* parent = nullptr);

    QLabel* lblDescTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QTreeWidget* tvCmd = nullptr;
    QLabel* lblCmdTitle = nullptr;
    QLineEdit* txtCmd = nullptr;
    QLabel* lblCmdHint = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdOK = nullptr;

    // Replaces the tree: groups at the top level, each command under the group above it.
    void showList(const QList<CommandEntry>& entries);
    // The position in the list shown of a node's entry; -1 for none.
    static int entryIndex(const QTreeWidgetItem* node);

private:
    void layOut();
};

}  // namespace vq
