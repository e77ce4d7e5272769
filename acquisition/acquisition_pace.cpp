/*
 * Restores the saved pace choice into a menu entry and the command channel, then sends each later
 * toggle to the channel first and to the user settings after.
 */
#include "acquisition/acquisition_pace.h"

#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/user_settings.h"

#include <QAction>

namespace vq {
namespace {

void apply(CommandChannel& channel, bool lineRate) {
    channel.setAcquisitionPace(lineRate ? AcquisitionPace::Line : AcquisitionPace::Tick);
}

}  // namespace

void bindAcquisitionPace(QAction& entry, CommandChannel& channel) {
    const QString key = QString::fromLatin1(kLinePaceSetting);
    const bool lineRate = userSetting(key, false).toBool();
    entry.setCheckable(true);
    entry.setChecked(lineRate);
    // The tick above is set before toggled is connected, so the restored choice is sent here by
    // hand and is not written back to the settings.
    apply(channel, lineRate);
    QObject::connect(&entry, &QAction::toggled, &channel, [&channel, key](bool on) {
        apply(channel, on);
        const QString failure = setUserSetting(key, on);
        // The choice holds for this run all the same.
        if (!failure.isEmpty()) LogNotice(QStringLiteral("mnbLinePace_Click : ") + failure, kProgramSource);
    });
}

}  // namespace vq
