#include "handler/acquisition_pause.h"

#include "link/command_channel.h"

namespace vq {

AcquisitionPause::AcquisitionPause(CommandChannel& channel)
    : channel_(channel), wasAcquiring_(channel.state().acquiring()) {
    channel_.StopAcq();
}

void AcquisitionPause::resume() {
    // A failure logged meanwhile moved Paused to Stopped; it stays so, as after any logged failure.
    if (wasAcquiring_ && channel_.state().phase == LinkPhase::Paused) channel_.StartAcq();
    wasAcquiring_ = false;
}

}  // namespace vq
