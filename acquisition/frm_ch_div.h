#pragma once

#include "language/caption_dialog.h"

#include <QList>
#include <QString>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vq {

class CaptionKey;

// The volts/div picker `frmChDiv` of one channel: an option per knob row.
// It holds the controls and the picked row; ScalePickers opens it and acts
// on its buttons.
class FrmChDiv : public CaptionDialog {
public:
    explicit FrmChDiv(QWidget* parent = nullptr);

    // The channel the picker is for: "1" or "2", set by the opener.
    QString tag = QStringLiteral("1");
    // The row of the option clicked last (or selected on opening).
    qint16 picked = 0;

    QGroupBox* fraVoltDiv = nullptr;
    QList<QRadioButton*> opVDiv;  // rows 0 "2mV" to 10 "5V"
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;
    // The title at each opening, "%1" standing for the channel: "Channel 1 Volts/Div".
    CaptionKey* capTitle = nullptr;

    // The title for the channel `tag` names.
    QString titleFor(const QString& tag) const;
};

}  // namespace vq
