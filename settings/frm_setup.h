#pragma once

#include "language/caption_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace vq {

// The status report window: the filled report and its Print, Save and
// Close buttons.
class FrmSetup : public CaptionDialog {
public:
    explicit FrmSetup(QWidget* parent = nullptr);

    QPlainTextEdit* txtSetup = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdOK = nullptr;

    // The report with CR LF line ends, as shown.
    void showReport(const QString& text);
    QString reportText() const;
    // The selected part of the report, or all of it when nothing is selected.
    QString textToPrint() const;
};

}  // namespace vq
