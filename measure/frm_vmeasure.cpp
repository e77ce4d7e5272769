/*
 * Builds the measurement selection dialog and converts between its check boxes and a
 * MeasureSelection. The boxes of both channels lie in two flat lists, channel 1 first, and the
 * layout, selection(), setSelection() and the Select All and Clear All buttons find a box by the
 * same sum: channel index times items per channel, plus item. The controls must exist before they
 * are laid out or connected. Each showing resets the result mark that the opener reads afterwards.
 */
#include "measure/frm_vmeasure.h"

#include "measure/measure_items.h"
#include "platform/named_control.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vq {
namespace {

// The boxes of one frame in two columns, filled top to bottom.
void placeBoxes(QGroupBox* frame, const QList<QCheckBox*>& boxes) {
    auto* grid = new QGridLayout(frame);
    // Rounded up, so an odd count leaves the gap at the foot of the second column: 7 boxes give 4
    // rows, four boxes on the left and three on the right. Box 5 then lands in row 1, column 1.
    const int rows = int((boxes.size() + 1) / 2);
    for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes[i], i % rows, i / rows);
    // Column 2 holds nothing and takes the spare width, which keeps the two columns of boxes
    // together on the left.
    grid->setColumnStretch(2, 1);
}

}  // namespace

FrmVMeasure::FrmVMeasure(QWidget* parent) : CaptionDialog(WindowId::VMeasure, parent) {
    buildControls();
    layOut();
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { setChannelBoxes(1, true); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { setChannelBoxes(1, false); });
    connect(cmdSelectAll2, &QPushButton::clicked, this, [this] { setChannelBoxes(2, true); });
    connect(cmdClearAll2, &QPushButton::clicked, this, [this] { setChannelBoxes(2, false); });
}

// Controls are registered in the order the caption files list them.
void FrmVMeasure::buildControls() {
    lblChannel1 = captioned(named<QLabel>("lblChannel1", QStringLiteral("Channel One :"), this));
    lblChannel2 = captioned(named<QLabel>("lblChannel2", QStringLiteral("Channel Two :"), this));
    for (int c = 0; c < 2; ++c)
        fraVoltage << captioned(named<QGroupBox>("fraVoltage", QStringLiteral("Voltage Measure"), this));
    // The channel is the outer loop, which puts all of channel 1's boxes before channel 2's. The
    // index sums elsewhere in this file rely on that order, as they do for cbF below.
    for (int c = 0; c < 2; ++c)
        for (const char* name : VMeasName)
            cbV << captioned(named<QCheckBox>("cbV", QString::fromLatin1(name), this));
    for (int c = 0; c < 2; ++c)
        fraFrequence << captioned(
            named<QGroupBox>("fraFrequence", QStringLiteral("Frequence Measure"), this));
    for (int c = 0; c < 2; ++c)
        for (const char* name : FMeasName)
            cbF << captioned(named<QCheckBox>("cbF", QString::fromLatin1(name), this));
    cmdSelectAll = captioned(named<QPushButton>("cmdSelectAll", QStringLiteral("Select All"), this));
    cmdClearAll = captioned(named<QPushButton>("cmdClearAll", QStringLiteral("Clear All"), this));
    cmdSelectAll2 = captioned(named<QPushButton>("cmdSelectAll2", QStringLiteral("Select All"), this));
    cmdClearAll2 = captioned(named<QPushButton>("cmdClearAll2", QStringLiteral("Clear All"), this));
    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", this);
    for (QLabel* head : {lblChannel1, lblChannel2}) {
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
    }
}

// Channel 1 on the left, channel 2 on the right, OK and Cancel below; the
// keyboard walks one channel's column before the other's.
void FrmVMeasure::layOut() {
    auto* halves = new QHBoxLayout;
    QWidget* previous = nullptr;
    // Links each control to the one before it. The first call has no predecessor and only records
    // its control, so the order of the calls is the order of the Tab key.
    const auto chain = [&previous](QWidget* w) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    QLabel* heads[] = {lblChannel1, lblChannel2};
    QPushButton* selectButtons[] = {cmdSelectAll, cmdSelectAll2};
    QPushButton* clearButtons[] = {cmdClearAll, cmdClearAll2};
    for (int c = 0; c < 2; ++c) {
        // With 8 voltage items and 7 time items, channel 2 (c = 1) takes cbV 8 to 15 and cbF 7 to
        // 13.
        const QList<QCheckBox*> voltage = cbV.mid(c * kVoltageItemCount, kVoltageItemCount);
        const QList<QCheckBox*> time = cbF.mid(c * kTimeItemCount, kTimeItemCount);
        // The boxes were created as children of the dialog; adding them to the frame's grid makes
        // them children of the frame.
        placeBoxes(fraVoltage[c], voltage);
        placeBoxes(fraFrequence[c], time);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(selectButtons[c]);
        buttons->addWidget(clearButtons[c]);
        buttons->addStretch(1);
        auto* half = new QVBoxLayout;
        half->addWidget(heads[c]);
        half->addWidget(fraVoltage[c]);
        half->addWidget(fraFrequence[c]);
        half->addLayout(buttons);
        half->addStretch(1);
        halves->addLayout(half, 1);
        for (QCheckBox* box : voltage + time) chain(box);
        chain(selectButtons[c]);
        chain(clearButtons[c]);
    }
    // OK and Cancel come last, after both channels' columns.
    chain(cmdOK);
    chain(cmdCancel);

    QHBoxLayout* closing = closingRow(cmdOK, cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(halves);
    layout->addLayout(closing);
    // The dialog keeps to its size hint, so it cannot be resized by hand and follows the captions
    // when their widths change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the boxes with the same indices setSelection writes, so a selection that is set and read
// back comes out the same.
MeasureSelection FrmVMeasure::selection() const {
    MeasureSelection s;
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kVoltageItemCount; ++i)
            s.voltage[c][i] = cbV[c * kVoltageItemCount + i]->isChecked();
        for (int i = 0; i < kTimeItemCount; ++i) s.time[c][i] = cbF[c * kTimeItemCount + i]->isChecked();
    }
    return s;
}

void FrmVMeasure::setSelection(const MeasureSelection& s) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kVoltageItemCount; ++i)
            cbV[c * kVoltageItemCount + i]->setChecked(s.voltage[c][i]);
        for (int i = 0; i < kTimeItemCount; ++i) cbF[c * kTimeItemCount + i]->setChecked(s.time[c][i]);
    }
}

void FrmVMeasure::setChannelBoxes(int channel, bool checked) {
    // Any other number would give an offset outside the two channels: 0 would start at -8 in cbV
    // and 3 at 16.
    if (channel != 1 && channel != 2) return;
    const int c = channel - 1;
    for (QCheckBox* box : cbV.mid(c * kVoltageItemCount, kVoltageItemCount)) box->setChecked(checked);
    for (QCheckBox* box : cbF.mid(c * kTimeItemCount, kTimeItemCount)) box->setChecked(checked);
}

void FrmVMeasure::showEvent(QShowEvent* event) {
    // Without this, the "1" of an earlier OK would still stand after a later Cancel, which does
    // not touch the mark.
    tag_ = QStringLiteral("0");
    CaptionDialog::showEvent(event);
}

}  // namespace vq
