/*
 * Registers the save and load windows with the shelf and ties a button to each. A builder makes
 * the window together with the behaviour that drives it, and a click is passed to the behaviour
 * found under the same window id.
 */
#include "files/file_windows.h"

#include "files/frm_load.h"
#include "files/frm_save.h"
#include "files/waveform_browser.h"
#include "files/waveform_save.h"
#include "handler/window_shelf.h"
#include "platform/user_settings.h"

#include <QPushButton>

namespace vq {

void addFileWindows(WindowShelf& shelf, const FileWindows& needs) {
    using Built = WindowShelf::Built;
    // The builder keeps its own copy of needs but only a reference to the shelf, so the shelf must
    // outlive it.
    shelf.add({WindowId::Save}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmSave>(shelf.parent()));
        built.drivenBy(std::make_unique<WaveformSave>(shelf.channel(), shelf.host(), window,
                                                      liveWaveformSource(needs.live, needs.graphDSO)));
    });
    QObject::connect(&needs.cmdSave, &QPushButton::clicked, shelf.parent(), [&shelf] {
        if (auto* save = shelf.behaviour<WaveformSave>(WindowId::Save)) save->cmdSave_Click();
    });
    shelf.add({WindowId::Load}, [&shelf, needs](Built& built) {
        auto& window = built.add(std::make_unique<FrmLoad>(shelf.parent()));
        // The folder is passed as a function, so it is looked up when the browser calls for it.
        built.drivenBy(std::make_unique<WaveformBrowser>(shelf.channel(), shelf.host(), needs.graphDSO,
                                                         window, [] { return documentFolder(); }));
    });
    QObject::connect(&needs.cmdLoad, &QPushButton::clicked, shelf.parent(), [&shelf] {
        if (auto* browser = shelf.behaviour<WaveformBrowser>(WindowId::Load)) browser->cmdLoad_Click();
    });
}

}  // namespace vq
