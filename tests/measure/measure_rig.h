#pragma once

// The readout against the simulator: the program's link to it, an error log
// of the test's own, a host that records what the window would show, and
// sixteen readout labels.

#include "handler/dialog_host.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "settings/settings_fields.h"
#include "settings/settings_table.h"
#include "test_dialog_host.h"
#include "test_log_capture.h"
#include "test_sim.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>

namespace vq::test {

using HostRecord = vq::test::RecordingHost;

struct MeasureRig {
    std::unique_ptr<Sim> sim;
    LogCapture log;
    std::unique_ptr<CommandChannel> channel;
    HostRecord host;
    SettingsTable table = shippedDefaults();
    QWidget panel;
    QList<QLabel*> labels;

    MeasureRig() {
        for (int i = 0; i < 16; ++i) labels << new QLabel(&panel);
    }

    bool start(const QStringList& args = {}) {
        sim = std::make_unique<Sim>(args);
        if (!sim->ok()) {
            qWarning("%s", qPrintable(sim->error()));
            return false;
        }
        channel = std::make_unique<CommandChannel>(log.log());
        channel->applyLineSettings(QStringLiteral("19200"), sim->device());
        channel->setReplyTimeout(CmdTimeout(channel->timing()));
        return true;
    }

    // Nothing selected for either channel.
    void selectNothing() {
        for (int c = 1; c <= 2; ++c) {
            for (int i = 0; i < kVoltageItemCount; ++i)
                setMeasureSelection(table, MeasureGroup::Voltage, c, i, false);
            for (int i = 0; i < kTimeItemCount; ++i)
                setMeasureSelection(table, MeasureGroup::Time, c, i, false);
        }
    }

    QStringList captions() const {
        QStringList out;
        for (const QLabel* label : labels) out << label->text();
        return out;
    }

    // The lines the simulator received after `mark` and up to a sentinel
    // query sent now, which proves that nothing else is still on its way.
    QStringList linesUntilSentinel(qsizetype mark) {
        channel->SendDSOCmd(commands::kIdentify);
        QStringList lines = sim->linesSince(mark);
        if (lines.isEmpty() || lines.last() != commands::kIdentify)
            return lines << QStringLiteral("(no sentinel)");
        lines.removeLast();
        return lines;
    }
};

}  // namespace vq::test
