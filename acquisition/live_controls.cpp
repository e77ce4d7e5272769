/*
 * Builds the main window's instrument controls as one group over widgets that others own. The
 * parts share one trace state and one set of channel positions, held here by value. The scale
 * controls use the live traces and the cursor readout, and the Connect button uses the scale
 * controls, which fixes the order of construction. A snapshot gathers the shown state from these
 * parts.
 */
#include "acquisition/live_controls.h"

#include "acquisition/channel_toggles.h"
#include "acquisition/cursor_readout.h"
#include "acquisition/front_panel.h"
#include "acquisition/live_acquisition.h"
#include "acquisition/scale_controls.h"
#include "link/command_channel.h"
#include "link_windows/connect_button.h"
#include "platform/slide.h"

namespace vq {

LiveControls::LiveControls(CommandChannel& channel, const Widgets& w, MessageText message,
                           std::function<SerialSettings()> storedSettings, QObject* parent)
    : QObject(parent), channel_(channel) {
    // The message lookup is copied here and moved only into the Connect button, its last user.
    live_ = std::make_unique<LiveAcquisition>(channel, w.graphDSO, w.txtMsg, w.cmdRunStop, traces_,
                                              positions_, message);
    cursors_ =
        std::make_unique<CursorReadout>(w.graphDSO, traces_,
                                        CursorReadout::Widgets{w.opOff, w.opTime, w.opVoltage, w.cbCurChan,
                                                               w.lblChan1, w.lblChan2, w.lblTime});
    // Takes references to the live traces and the cursors, so both must exist by now. Members are
    // destroyed in reverse order of declaration, which removes the scales before either of them.
    scales_ = std::make_unique<ScaleControls>(
        channel, positions_, *live_, *cursors_,
        ScaleControls::Widgets{w.knobChan1, w.knobChan2, w.knobTime, w.lblChan1, w.lblChan2, w.lblTime,
                               w.slideCH1, w.slideCH2, w.slideTime, w.slideTrig});
    toggles_ = std::make_unique<ChannelToggles>(channel, w.graphDSO, w.cbCh1, w.cbCh2, w.cbMath);
    connect_ = std::make_unique<ConnectButton>(
        channel, *scales_, ConnectButton::Widgets{w.cmdStart, w.spConnect, w.lblConnect, w.lblTest},
        std::move(message), std::move(storedSettings));
}

// Defined here, where the parts are complete types; the header only declares them, and unique_ptr
// needs the full type to delete.
LiveControls::~LiveControls() = default;

LiveControls::Widgets LiveControls::widgetsOf(const FrontPanel& p) {
    // Each pointer is dereferenced, so the panel must be built first. The values match Widgets by
    // position: opTime comes before opVoltage here, unlike in FrontPanel, and swapping the two
    // would still compile.
    return {*p.graphDSO,   *p.txtMsg,    *p.cmdStart,  *p.spConnect, *p.lblConnect, *p.lblTest,
            *p.cmdRunStop, *p.knobChan1, *p.knobChan2, *p.knobTime,  *p.lblChan1,   *p.lblChan2,
            *p.lblTime,    *p.slideCH1,  *p.slideCH2,  *p.slideTime, *p.slideTrig,  *p.cbCh1,
            *p.cbCh2,      *p.cbMath,    *p.opOff,     *p.opTime,    *p.opVoltage,  *p.cbCurChan};
}

LiveSnapshot LiveControls::snapshot() const {
    LiveSnapshot s;
    s.displayed = {channel_.channelDisplayed(1), channel_.channelDisplayed(2)};
    // Index 0 is channel 1. The byte arrays are values, so a block that arrives later does not
    // change a snapshot already taken.
    s.blocks = {traces_.Ch1Block, traces_.Ch2Block};
    s.voltsDiv = {scales_->scaleLabel(Scale::Chan1), scales_->scaleLabel(Scale::Chan2)};
    s.positions = {positions_.Ch1Position, positions_.Ch2Position};
    s.timeDiv = scales_->scaleLabel(Scale::Time);
    s.timePosition = scales_->timeSlide().value();
    return s;
}

void LiveControls::showStateCaptions() {
    connect_->showPhase(connect_->shownPhase());
    live_->showRunStop();
    scales_->showStateCaptions();
}

}  // namespace vq
