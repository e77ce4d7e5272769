/*
 * Connects the measurement buttons with the selection dialog, the settings table and the readout
 * labels. The table carries the selection: it fills the dialog before each showing, OK writes the
 * ticks back to it, and the readout is then given the table together with the dialog's result
 * mark.
 */
#include "measure/measure_buttons.h"

#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "language/caption_text.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "measure/frm_vmeasure.h"
#include "measure/measure_readout.h"
#include "measure/measure_selection.h"
#include "settings/settings_table.h"

#include <QPushButton>

namespace vq {
MeasureButtons::MeasureButtons(CommandChannel& channel, DialogHost& host, SettingsTable& table,
                               FrmVMeasure& frmVMeasure, QList<QLabel*> lblMeasure, QObject* parent)
    : QObject(parent),
      channel_(channel),
      host_(host),
      table_(table),
      dialog_(&frmVMeasure),
      labels_(std::move(lblMeasure)) {
    connect(frmVMeasure.cmdOK, &QPushButton::clicked, this, &MeasureButtons::cmdOK_Click);
    connect(frmVMeasure.cmdCancel, &QPushButton::clicked, this, &MeasureButtons::cmdCancel_Click);
}

void MeasureButtons::cmdVMeasure_Click() {
    if (!dialog_) return;
    runHandler(channel_, host_, QStringLiteral("cmdVMeasure_Click"), [this] {
        AcquisitionHold hold(channel_, HoldEnd::ResumeUnlessFailed);
        // Loaded afresh each time, so ticks left over from a cancelled showing are dropped.
        dialog_->setSelection(selectionFromTable(table_));
        dialog_->exec();
        // exec runs an event loop in which the dialog may go away, so the pointer is tested again
        // before the mark is read.
        if (!dialog_) return;
        // Called after Cancel too; the mark, "1" after OK and "0" otherwise, tells the two apart.
        ReadMeasurements(channel_, host_, table_, dialog_->tag(), labels_);
        hold.end();
    });
}

void MeasureButtons::cmdFMeasure_Click() {
    runHandler(channel_, host_, QStringLiteral("cmdFMeasure_Click"),
               [this] { readTimeItems(channel_, host_, table_, labels_); });
}

void MeasureButtons::cmdOK_Click() {
    if (!dialog_) return;
    // Stored before accept ends the modal loop, so the readout after exec finds the new selection
    // in the table.
    storeSelection(table_, dialog_->selection());
    dialog_->setTag(QStringLiteral("1"));
    dialog_->accept();
    host_.repaintHost();
}

void MeasureButtons::cmdCancel_Click() {
    if (!dialog_) return;
    // The template's lines already end with CR LF.
    const QStringList lines = DumpCaptions(*dialog_).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) host_.appendMessage(line);
    dialog_->reject();
    host_.repaintHost();
}

}  // namespace vq
