#pragma once

#include "link/scale_tables.h"

#include <QObject>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmChDiv;
class FrmTimeDiv;
class ScaleControls;

// The scale pickers: `cmdChannel1`, `cmdChannel2` and `cmdTime` open
// `frmChDiv` or `frmTimeDiv` on the knob's row; Select turns the knob to the
// picked row (the knob sends the scale), Close sends nothing. Acquisition
// keeps running throughout.
class ScalePickers : public QObject {
    Q_OBJECT
public:
    ScalePickers(CommandChannel& channel, DialogHost& host, ScaleControls& scales, FrmChDiv& frmChDiv,
                 FrmTimeDiv& frmTimeDiv, QObject* parent = nullptr);

    // cmdChannel1_Click (channel 1) and cmdChannel2_Click (channel 2).
    void cmdChannel_Click(int channel);
    void cmdTime_Click();

    // The pickers' buttons.
    void frmChDiv_cmdSelect_Click();
    void frmChDiv_cmdClose_Click();
    void frmTimeDiv_cmdOK_Click();
    void frmTimeDiv_cmdCancel_Click();

    // The knob a volts/div picker with this tag moves.
    static Scale scaleOfTag(const QString& tag);

private:
    CommandChannel& channel_;
    DialogHost& host_;
    ScaleControls& scales_;
    FrmChDiv& chDiv_;
    FrmTimeDiv& timeDiv_;
};

}  // namespace vq
