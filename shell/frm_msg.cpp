/*
 * Builds a small modeless window around one centred label and swaps its text on demand.
 */
#include "shell/frm_msg.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vq {

FrmMsg::FrmMsg(QWidget* parent) : CaptionDialog(WindowId::Msg, parent) {
    setModal(false);
    lblMsg = captioned(new QLabel(QStringLiteral("Standby"), this));
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(lblMsg);
}

void FrmMsg::showText(const QString& text) {
    lblMsg->setText(text);
    show();
    raise();
    // Paints within this call, so the text appears even if the caller does not return to the event
    // loop soon.
    repaint();
}

}  // namespace vq
