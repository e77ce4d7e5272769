/*
 * Registers the acquisition, trigger, display, channel and report dialogs with the window shelf
 * and ties the buttons and the menu entry to them. Each dialog gets a build lambda for the shelf
 * to run, which creates the window and, except for the trigger dialog, the behaviour object that
 * drives it. A click asks the shelf by WindowId for that behaviour, or for the trigger window
 * itself, and does nothing when it gets a null pointer. The lambdas hold the shelf by reference,
 * so it must outlive them.
 */
#include "settings/settings_windows.h"

#include "handler/window_shelf.h"
#include "platform/program_folder.h"
#include "settings/acquisition_settings.h"
#include "settings/channel_settings.h"
#include "settings/display_settings.h"
#include "settings/frm_acq.h"
#include "settings/frm_channel.h"
#include "settings/frm_display.h"
#include "settings/frm_setup.h"
#include "settings/frm_trig.h"
#include "settings/status_report.h"
#include "settings/trigger_settings.h"

#include <QAction>
#include <QPushButton>

namespace vq {

void addSettingsWindows(WindowShelf& shelf, const SettingsWindows& needs) {
    using Built = WindowShelf::Built;
    // As the context of the connections below, this object ends them when it is destroyed, so no
    // click reaches a handler after that.
    QObject* context = shelf.parent();
    // The build lambda copies `needs`, because the parameter may be gone by the time a dialog is
    // built. The copy still holds references, so the table and the scales must live as long as a
    // dialog can be built.
    shelf.add(
        {WindowId::Acq},
        [&shelf, needs](Built& built) {
            auto& window = built.add(std::make_unique<FrmAcq>(shelf.parent()));
            built.drivenBy(
                std::make_unique<AcquisitionSettings>(shelf.channel(), needs.table, shelf.host(), window));
        },
        WindowShelf::Building::AtStartUp);
    QObject::connect(&needs.cmdAcq, &QPushButton::clicked, context, [&shelf] {
        if (auto* acquisition = shelf.behaviour<AcquisitionSettings>(WindowId::Acq))
            acquisition->cmdAcq_Click();
    });

    // The trigger and display dialogs' lists and slides cost start-up most.
    shelf.add({WindowId::Trig}, [&shelf, needs](Built& built) {
        // No behaviour object here: the window takes the table itself, and the click handler below
        // is a free function that is given the window.
        auto& window = built.add(std::make_unique<FrmTrig>(needs.table, shelf.parent()));
        window.setMessages(needs.message);
    });
    QObject::connect(&needs.cmdTrig, &QPushButton::clicked, context, [&shelf, needs] {
        if (auto* trig = shelf.window<FrmTrig>(WindowId::Trig))
            cmdTrig_Click(shelf.channel(), shelf.host(), needs.table, *trig);
    });
    shelf.add({WindowId::Display}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmDisplay>(shelf.parent()));
        built.drivenBy(std::make_unique<DisplaySettings>(shelf.channel(), needs.table, shelf.host(), window));
    });
    QObject::connect(&needs.cmdDisplay, &QPushButton::clicked, context, [&shelf] {
        if (auto* display = shelf.behaviour<DisplaySettings>(WindowId::Display)) display->cmdDisplay_Click();
    });

    shelf.add({WindowId::Channel}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmChannel>(shelf.parent()));
        built.drivenBy(std::make_unique<ChannelSettings>(shelf.channel(), shelf.host(), needs.table,
                                                         needs.scales, window, needs.channelCaption));
    });
    // Copied into both connections, because this local ends with the function while the buttons go
    // on using it.
    const auto channelSetup = [&shelf](int n) {
        if (auto* channel = shelf.behaviour<ChannelSettings>(WindowId::Channel)) channel->cmdCh_Click(n);
    };
    QObject::connect(&needs.cmdCh1, &QPushButton::clicked, context, [channelSetup] { channelSetup(1); });
    QObject::connect(&needs.cmdCh2, &QPushButton::clicked, context, [channelSetup] { channelSetup(2); });

    // The status report reads its template when it is built.
    shelf.add({WindowId::Setup}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmSetup>(shelf.parent()));
        built.drivenBy(std::make_unique<StatusReport>(needs.table, shelf.host(), window, programFolder(),
                                                      needs.printText, needs.message));
    });
    QObject::connect(&needs.mnbConf, &QAction::triggered, context, [&shelf] {
        if (auto* report = shelf.behaviour<StatusReport>(WindowId::Setup)) report->mnbConf_Click();
    });
}

}  // namespace vq
