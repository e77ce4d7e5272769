#include "acquisition/channel_toggles.h"

#include "link/command_channel.h"
#include "link/commands.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "platform/graph.h"

#include <QCheckBox>
#include <QComboBox>

namespace vq {

ChannelToggles::ChannelToggles(CommandChannel& channel, Graph& graphDSO, QCheckBox& cbCh1, QCheckBox& cbCh2,
                               QComboBox& cbMath, QObject* parent)
    : QObject(parent), channel_(channel), graph_(graphDSO) {
    // Every change of a box counts once, however it was made (a click, the
    // space bar, an assistive tool's toggle): the displayed-channel count
    // follows the boxes. The program never sets them itself.
    connect(&cbCh1, &QCheckBox::toggled, this, [this](bool on) { cbCh_Click(1, on); });
    connect(&cbCh2, &QCheckBox::toggled, this, [this](bool on) { cbCh_Click(2, on); });
    connect(&cbMath, &QComboBox::activated, this, &ChannelToggles::cbMath_Click);
}

void ChannelToggles::cbCh_Click(int channel, bool ticked) {
    try {
        channel_.setChannelDisplayed(channel, ticked);
        graph_.setPlotVisible(channel, ticked);
        channel_.SendDSOCmd(commands::setDisplay(channel, ticked));
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cbCh%1_Click : ").arg(channel) + failure.description(), failure.source());
    }
}

void ChannelToggles::cbMath_Click(int index) {
    // No list index (nothing chosen) sends nothing.
    if (index < 0) return;
    try {
        // The index goes out as it is, so the order of the entries matters: in the list filled
        // above, 0 is "1+2" and 3 is "Off".
        channel_.SendDSOCmd(commands::setMath(index));
    } catch (const Failure& failure) {
        LogError(QStringLiteral("cbMath_Click : ") + failure.description(), failure.source());
    }
}

}  // namespace vq
