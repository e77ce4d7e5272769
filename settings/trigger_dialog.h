#pragma once

namespace vq {

class CommandChannel;
class DialogHost;
class FrmTrig;
class SettingsTable;

// The Trigger button and Setup > Trigger: pauses acquisition, fills the
// dialog from the instrument (from the table where it gives no entry),
// shows it, sends the trigger column with read-back after OK (and the
// advanced column when the result is "2") and resumes live display. Runs as
// one handler; returns whether it ran to its end.
bool cmdTrig_Click(CommandChannel& channel, DialogHost& host, SettingsTable& table, FrmTrig& frmTrig);

}  // namespace vq
