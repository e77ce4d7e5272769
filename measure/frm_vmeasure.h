#pragma once

#include "language/caption_dialog.h"
#include "measure/measure_selection.h"

#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vq {

// The measurement selection dialog: the voltage and time items of both
// channels as check boxes. It holds its controls and its result mark; what
// OK and Cancel do is up to its opener.
class FrmVMeasure : public CaptionDialog {
public:
    explicit FrmVMeasure(QWidget* parent = nullptr);

    QLabel* lblChannel1 = nullptr;   // "Channel One :"
    QLabel* lblChannel2 = nullptr;   // "Channel Two :"
    QList<QGroupBox*> fraVoltage;    // one frame per channel
    QList<QCheckBox*> cbV;           // 0 to 7 channel 1, 8 to 15 channel 2
    QList<QGroupBox*> fraFrequence;  // one frame per channel
    QList<QCheckBox*> cbF;           // 0 to 6 channel 1, 7 to 13 channel 2
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QPushButton* cmdSelectAll2 = nullptr;
    QPushButton* cmdClearAll2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    MeasureSelection selection() const;
    void setSelection(const MeasureSelection& selection);
    // Ticks or clears every box of channel 1 or 2.
    void setChannelBoxes(int channel, bool checked);

    // The result mark: "0" from each showing on, "1" once OK was pressed.
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void layOut();

    QString tag_ = QStringLiteral("0");
};

}  // namespace vq
