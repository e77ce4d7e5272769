#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmAcq;
class SettingsTable;

// The entries of the acquisition lists, index 0 first; the table stores the index.
const QStringList& acquisitionModes();
const QStringList& averageCounts();
const QStringList& recordLengths();

// Whether a mode shows the number of averages: only "Average" does.
bool isAverageMode(const QString& modeText);

// The list entry a stored index names, or -1 when the text is no whole
// number from 0 to count - 1.
int listEntryFor(const QString& stored, int count);

// The acquisition dialog's opening sequence and buttons. The dialog is filled
// from the settings table alone; after OK the three values are sent without
// read-back, and live display resumes however the dialog was left.
class AcquisitionSettings {
public:
    AcquisitionSettings(CommandChannel& channel, SettingsTable& table, DialogHost& host, FrmAcq& dialog);

    void cmdAcq_Click();

private:
    void fill();
    void cmdOK_Click();
    void cmdCancel_Click();

    CommandChannel& channel_;
    SettingsTable& table_;
    DialogHost& host_;
    // The main window's shut-down may destroy the dialog while a handler waits.
    QPointer<FrmAcq> dialog_;
};

}  // namespace vq
