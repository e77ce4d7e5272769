#pragma once

#include "language/caption_dialog.h"

class QPushButton;

namespace vq {

class TextBox;

// The error log window: the run's log text and the buttons Clear and Close.
class FrmErrLog : public CaptionDialog {
public:
    explicit FrmErrLog(QWidget* parent = nullptr);

    TextBox* txtErrLog = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;
};

}  // namespace vq
