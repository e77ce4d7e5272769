#pragma once

#include <QString>

namespace vq {

class CommandChannel;
class DialogHost;
class ScaleDisplay;
class SettingsTable;

// The instrument needs this long to find the signal and set itself up.
inline constexpr int kAutosetWaitMs = 10000;

// Autoset: the message window asks the user to wait (`notice`) while the
// instrument sets itself up for the present signal; then its scales and
// offsets are read back into the main window and acquisition starts. An
// instrument that does not answer the read-back is shown as not responding,
// and acquisition is not started.
void cmdAutoset_Click(CommandChannel& channel, DialogHost& host, const SettingsTable& table,
                      ScaleDisplay& display, const QString& notice);

}  // namespace vq
