#pragma once

#include "language/caption_dialog.h"

#include <QList>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vq {

// The time/div picker `frmTimeDiv`: an option per knob row. It holds the
// controls and the picked row; ScalePickers opens it and acts on its buttons.
class FrmTimeDiv : public CaptionDialog {
public:
    explicit FrmTimeDiv(QWidget* parent = nullptr);

    // The row of the option clicked last (or selected on opening).
    qint16 picked = 0;

    QGroupBox* fraTimeDiv = nullptr;
    QList<QRadioButton*> obTimeDiv;    // rows 0 "2ns" to 28 "5s"
    QPushButton* cmdOK = nullptr;      // "Select"
    QPushButton* cmdCancel = nullptr;  // "Close"
};

}  // namespace vq
