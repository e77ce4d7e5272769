#pragma once

#include "handler/failure_watch.h"

#include <optional>

namespace vq {

class CommandChannel;

// How a hold on live acquisition ends, named where the hold is taken.
enum class HoldEnd {
    // What ran when the hold began runs again; acquisition that was idle,
    // or that a failure or a broken line stopped meanwhile, stays so.
    ResumeIfItRan,
    // Live display resumes, unless a failure was logged while the hold
    // lasted: the window then shows acquisition stopped.
    ResumeUnlessFailed,
    // Acquisition starts, whatever it did before, unless the line is down:
    // for the end of a read-back that found the instrument.
    StartUnlessLineDown,
};

// Live acquisition held while a handler talks to the instrument or a file
// operation works: the one way anything pauses and resumes it. The hold
// pauses at once (the channel dialog, which queries while acquisition runs,
// takes it without the pause) and ends as its HoldEnd says when end() is
// called. A hold that is never ended, because its handler failed, leaves
// acquisition as the failure left it.
class AcquisitionHold {
public:
    enum class Pause { Now, Not };

    AcquisitionHold(CommandChannel& channel, HoldEnd end, Pause pause = Pause::Now);
    AcquisitionHold(const AcquisitionHold&) = delete;
    AcquisitionHold& operator=(const AcquisitionHold&) = delete;

    // Ends the hold once; a second call does nothing.
    void end();

private:
    CommandChannel& channel_;
    HoldEnd end_;
    bool wasAcquiring_;
    bool ended_ = false;
    std::optional<FailureWatch> failures_;
};

}  // namespace vq
