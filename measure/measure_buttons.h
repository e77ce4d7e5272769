#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;

namespace vq {

class CommandChannel;
class DialogHost;
class FrmVMeasure;
class SettingsTable;

// The main window's Measure and Time buttons with the selection dialog
// they open and the sixteen readout labels they fill.
class MeasureButtons : public QObject {
public:
    MeasureButtons(CommandChannel& channel, DialogHost& host, SettingsTable& table, FrmVMeasure& frmVMeasure,
                   QList<QLabel*> lblMeasure, QObject* parent = nullptr);

    // Measure: pauses acquisition, opens the dialog filled from the store,
    // reads what was chosen after OK, and resumes acquisition.
    void cmdVMeasure_Click();
    // Time: channel 1's selected time items at once, acquisition left running.
    void cmdFMeasure_Click();

    // The dialog's OK stores the boxes and marks the result; Cancel leaves the
    // store as it was and appends the dialog's caption template to txtMsg.
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    CommandChannel& channel_;
    DialogHost& host_;
    SettingsTable& table_;
    QPointer<FrmVMeasure> dialog_;
    QList<QLabel*> labels_;
};

}  // namespace vq
