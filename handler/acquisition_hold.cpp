/*
 * Stops live acquisition at construction unless told not to, and brings it back in end() by one of
 * three rules.
 */
#include "handler/acquisition_hold.h"

#include "link/command_channel.h"

namespace vq {

AcquisitionHold::AcquisitionHold(CommandChannel& channel, HoldEnd end, Pause pause)
    : channel_(channel), end_(end), wasAcquiring_(channel.state().acquiring()) {
    // Only this ending creates the watch, so only its case in end() may dereference failures_.
    if (end_ == HoldEnd::ResumeUnlessFailed) failures_.emplace();
    if (pause == Pause::Now) channel_.StopAcq();
}

void AcquisitionHold::end() {
    // The flag is set before the channel is called.
    if (std::exchange(ended_, true)) return;
    switch (end_) {
        case HoldEnd::ResumeIfItRan:
            // The channel resumes only what a pause holds: a failure meanwhile left it stopped.
            if (wasAcquiring_) channel_.StartAcq();
            break;
        case HoldEnd::ResumeUnlessFailed:
            if (!failures_->anyLogged()) channel_.resumeLiveDisplay();
            break;
        case HoldEnd::StartUnlessLineDown:
            channel_.startAcquisition();
            break;
    }
}

}  // namespace vq
