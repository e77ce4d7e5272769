#include "link_windows/frm_err_log.h"

#include "platform/text_box.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vq {

FrmErrLog::FrmErrLog(QWidget* parent) : CaptionDialog(WindowId::ErrLog, parent) {
    txtErrLog = captioned(new TextBox(this));
    txtErrLog->setObjectName(QStringLiteral("txtErrLog"));
    // An entry with a long message on one row, fourteen rows before it scrolls,
    // where the screen has the room; a short entry still reads on a small one.
    txtErrLog->setPreferredCells(120, 14);
    txtErrLog->setMinimumSize(txtErrLog->sizeForCells(40, 6));
    openAtPreferredSize();
    cmdClear = captioned(new QPushButton(QStringLiteral("Clear"), this));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClose = captioned(new QPushButton(QStringLiteral("Close"), this));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter never presses Clear by surprise, which cannot be undone; it closes.
    for (QPushButton* button : {cmdClear, cmdClose}) button->setAutoDefault(false);
    cmdClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdClose);
    auto* window = new QVBoxLayout(this);
    window->addWidget(txtErrLog, 1);
    window->addLayout(buttons);
}

}  // namespace vq
