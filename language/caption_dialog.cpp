/*
 * Makes the OK and Cancel buttons and lays them out in the row that closes a dialog.
 */
#include "language/caption_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vq {

void CaptionDialog::addClosingButtons(QPushButton*& ok, QPushButton*& cancel, const char* okCaption,
                                      const char* cancelCaption, QWidget* parent) {
    // Registration fixes the place in the caption order, so a caption file must name cmdOK after
    // the controls registered earlier and before cmdCancel.
    ok = captioned(new QPushButton(QString::fromLatin1(okCaption), parent));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = captioned(new QPushButton(QString::fromLatin1(cancelCaption), parent));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
}

QHBoxLayout* CaptionDialog::closingRow(QPushButton* ok, QPushButton* cancel, QWidget* leading) {
    auto* row = new QHBoxLayout;
    if (leading) row->addWidget(leading);
    // The stretch takes the spare width.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace vq
