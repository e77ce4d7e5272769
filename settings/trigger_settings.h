#pragma once

namespace vq {

class CommandChannel;
class DialogHost;
class FrmTrig;
class SettingsTable;

// The Trigger button and Setup > Trigger: pauses acquisition, shows the
// dialog and fills it from the instrument as its replies come (from the
// table where it gives no entry), sends the trigger column with read-back
// after OK (and the advanced column when the result is "2") and resumes
// live display. Runs as one handler; returns whether it ran to its end.
bool cmdTrig_Click(CommandChannel& channel, DialogHost& host, SettingsTable& table, FrmTrig& frmTrig);

}  // namespace vq
