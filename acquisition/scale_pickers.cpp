/*
 * Opens the volts/div and time/div pickers with the current knob row selected, and passes the
 * chosen row back to that knob. The pickers send nothing to the instrument themselves: the scale
 * controls act when the knob reports its change. The channel picker serves both channels, and its
 * tag carries the channel number from opening to Select.
 */
#include "acquisition/scale_pickers.h"

#include "acquisition/frm_ch_div.h"
#include "acquisition/frm_time_div.h"
#include "acquisition/scale_controls.h"
#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "platform/knob.h"

#include <QPushButton>
#include <QRadioButton>

namespace vq {

ScalePickers::ScalePickers(CommandChannel& channel, DialogHost& host, ScaleControls& scales,
                           FrmChDiv& frmChDiv, FrmTimeDiv& frmTimeDiv, QObject* parent)
    : QObject(parent),
      channel_(channel),
      host_(host),
      scales_(scales),
      chDiv_(frmChDiv),
      timeDiv_(frmTimeDiv) {
    connect(chDiv_.cmdSelect, &QPushButton::clicked, this, &ScalePickers::frmChDiv_cmdSelect_Click);
    connect(chDiv_.cmdClose, &QPushButton::clicked, this, &ScalePickers::frmChDiv_cmdClose_Click);
    connect(timeDiv_.cmdOK, &QPushButton::clicked, this, &ScalePickers::frmTimeDiv_cmdOK_Click);
    connect(timeDiv_.cmdCancel, &QPushButton::clicked, this, &ScalePickers::frmTimeDiv_cmdCancel_Click);
}

Scale ScalePickers::scaleOfTag(const QString& tag) {
    // Spaces around the number are ignored. Text that is not a number converts to 0 and so means
    // channel 2, like everything except 1.
    return tag.trimmed().toInt() == 1 ? Scale::Chan1 : Scale::Chan2;
}

void ScalePickers::cmdChannel_Click(int channel) {
    // A picker is modal: opened inside another handler's or exchange's wait,
    // it would hold that wait, and the reply awaited, until it is closed.
    const CommandChannel::Sequence sequence(channel_);
    if (!sequence.started() || channel_.busy()) return;
    chDiv_.tag = QString::number(channel);
    chDiv_.setWindowTitle(chDiv_.titleFor(chDiv_.tag));
    const int row = scales_.knob(scaleOfTag(chDiv_.tag)).position();
    // A row outside the list falls back to the first option. first() is evaluated in either case,
    // so the list must not be empty.
    chDiv_.opVDiv.value(row, chDiv_.opVDiv.first())->setChecked(true);
    // Set explicitly because checking an option that is already checked emits no toggle; Select
    // without a new choice then applies the current row.
    chDiv_.picked = qint16(row);
    chDiv_.exec();
}

void ScalePickers::cmdTime_Click() {
    // Modal as well: never opened inside another handler's or exchange's wait.
    const CommandChannel::Sequence sequence(channel_);
    if (!sequence.started() || channel_.busy()) return;
    const int row = scales_.knob(Scale::Time).position();
    timeDiv_.obTimeDiv.value(row, timeDiv_.obTimeDiv.first())->setChecked(true);
    timeDiv_.picked = qint16(row);
    timeDiv_.exec();
}

void ScalePickers::frmChDiv_cmdSelect_Click() {
    // The tag set at opening decides which knob moves. Nothing here closes the picker.
    scales_.setKnobRow(scaleOfTag(chDiv_.tag), chDiv_.picked);
    host_.repaintHost();
}

void ScalePickers::frmChDiv_cmdClose_Click() {
    chDiv_.reject();
    host_.repaintHost();
}

void ScalePickers::frmTimeDiv_cmdOK_Click() {
    // Goes through the knob, like a turn by hand, so the command and label are left to the scale
    // controls.
    scales_.setKnobRow(Scale::Time, timeDiv_.picked);
    host_.repaintHost();
}

void ScalePickers::frmTimeDiv_cmdCancel_Click() {
    // The picked row is simply not passed on, so the knob keeps its position.
    timeDiv_.reject();
    host_.repaintHost();
}

}  // namespace vq
