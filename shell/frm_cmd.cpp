/*
 * Builds the command console's window and shows a command list as a tree of two levels. Each node
 * carries its entry's position in the list given to showList, and entryIndex turns a clicked node
 * back into that position. The window keeps no copy of the list, so a position is meaningful only
 * against the list shown last.
 */
#include "shell/frm_cmd.h"

#include "platform/named_control.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vq {
namespace {

// Shared by showList, which writes the position under this role, and entryIndex, which reads it;
// both must use the same role and column 0.
constexpr int kEntryRole = Qt::UserRole;

}  // namespace

FrmCmd::FrmCmd(QWidget* parent) : CaptionDialog(WindowId::Cmd, parent) {
    lblDescTitle = captioned(named<QLabel>("lblDescTitle", QStringLiteral("Command : ")));
    lblDescription = named<QLabel>("lblDescription");
    lblDescription->setWordWrap(true);
    tvCmd = named<QTreeWidget>("tvCmd");
    tvCmd->setHeaderHidden(true);
    tvCmd->setColumnCount(1);
    tvCmd->setUniformRowHeights(true);
    lblCmdTitle = captioned(named<QLabel>("lblCmdTitle", QStringLiteral("Command :")));
    txtCmd = named<QLineEdit>("txtCmd");
    lblCmdTitle->setBuddy(txtCmd);
    lblCmdHint = named<QLabel>("lblCmdHint");
    lblCmdHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdRun = captioned(named<QPushButton>("cmdRun", QStringLiteral("Run")));
    cmdOK = captioned(named<QPushButton>("cmdOK", QStringLiteral("Close")));
    // Enter runs the command once, from the command box or anywhere else; it never closes.
    for (QPushButton* button : {cmdRun, cmdOK}) button->setAutoDefault(false);
    cmdRun->setDefault(true);
    layOut();
}

// Runs last in the constructor, since it places controls that must already exist.
void FrmCmd::layOut() {
    auto* grid = new QGridLayout;
    grid->addWidget(lblDescTitle, 0, 0, Qt::AlignTop);
    grid->addWidget(lblDescription, 0, 1);
    grid->addWidget(tvCmd, 1, 0, 1, 2);
    grid->addWidget(lblCmdTitle, 2, 0);
    grid->addWidget(txtCmd, 2, 1);
    grid->addWidget(lblCmdHint, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // Two lines of description keep their room whatever command is chosen.
    lblDescription->setMinimumHeight(2 * lblDescription->fontMetrics().lineSpacing());
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tvCmd->setMinimumSize(460, 300);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdOK);

    auto* window = new QVBoxLayout(this);
    window->addLayout(grid, 1);
    window->addLayout(buttons);
}

// Replaces the whole tree: clear() deletes the old nodes, so no pointer to one may be kept across
// this call.
void FrmCmd::showList(const QList<CommandEntry>& entries) {
    tvCmd->clear();
    QList<QTreeWidgetItem*> groups;
    for (int i = 0; i < entries.size(); ++i) {
        QTreeWidgetItem* node = nullptr;
        // Entries group A, x, y, group B, z give A with x and y, and B with z. A list that starts
        // without a group makes its first entry a top-level node, so groups.last() below always
        // has a node to return.
        if (entries[i].isGroup() || groups.isEmpty()) {
            node = new QTreeWidgetItem;
            groups.append(node);
        } else {
            // The group owns this child; the groups themselves belong to the tree once they are
            // added below.
            node = new QTreeWidgetItem(groups.last());
        }
        node->setText(0, entries[i].command);
        node->setData(0, kEntryRole, i);
    }
    // Added at once, the tree lays itself out once instead of once per node.
    tvCmd->addTopLevelItems(groups);
}

// Gives -1 for no node and for a node without a stored number. The check of `ok` matters because
// toInt returns 0 on failure, which would pass for the first entry.
int FrmCmd::entryIndex(const QTreeWidgetItem* node) {
    if (!node) return -1;
    bool ok = false;
    const int index = node->data(0, kEntryRole).toInt(&ok);
    return ok ? index : -1;
}

}  // namespace vq
