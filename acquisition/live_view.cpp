/*
 * Composes the live traces, cursors, scales, channel toggles and Connect button over the caller's
 * widgets, and redraws their state captions on request. Traces and positions are shared by
 * reference, so a block stored by one part is what the others see.
 */
#include "acquisition/live_view.h"

#include "acquisition/channel_toggles.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/scale_controls.h"
#include "link_windows/connect_button.h"

namespace vq {

LiveView::LiveView(CommandChannel& channel, const Widgets& w, MessageText message,
                   std::function<SerialSettings()> storedSettings, QObject* parent)
    : QObject(parent) {
    // Built first because the scale controls below hold a reference to it, as they do to the
    // cursor readout.
    live_ = std::make_unique<LiveAcquisition>(channel, w.graphDSO, w.txtMsg, w.cmdRunStop, traces_,
                                              positions_, message);
    cursors_ =
        std::make_unique<CursorReadout>(w.graphDSO, traces_,
                                        CursorReadout::Widgets{w.opOff, w.opTime, w.opVoltage, w.cbCurChan,
                                                               w.lblChan1, w.lblChan2, w.lblTime});
    scales_ = std::make_unique<ScaleControls>(
        channel, positions_, *live_, *cursors_,
        ScaleControls::Widgets{w.knobChan1, w.knobChan2, w.knobTime, w.lblChan1, w.lblChan2, w.lblTime,
                               w.slideCH1, w.slideCH2, w.slideTime, w.slideTrig});
    toggles_ = std::make_unique<ChannelToggles>(channel, traces_, w.graphDSO, w.cbCh1, w.cbCh2, w.cbMath);
    // Comes last: it needs the finished scale controls, and it may take the message lookup by
    // move.
    connect_ = std::make_unique<ConnectButton>(
        channel, *scales_, ConnectButton::Widgets{w.cmdStart, w.spConnect, w.lblConnect, w.lblTest},
        std::move(message), std::move(storedSettings));
}

LiveView::~LiveView() = default;

void LiveView::showStateCaptions() {
    // Hands back the phase already shown, so the caption is redrawn without a change of phase.
    connect_->showPhase(connect_->shownPhase());
    live_->showRunStop();
    scales_->showStateCaptions();
}

}  // namespace vq
