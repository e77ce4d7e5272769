#pragma once

namespace vq {

class CommandChannel;

// Live acquisition held while a file operation runs (the browser, quick
// load). It resumes only what it paused: acquisition that ran when the
// pause began and that no logged failure or broken line stopped meanwhile,
// so the window never claims to acquire when it was idle or stopped.
class AcquisitionPause {
public:
    explicit AcquisitionPause(CommandChannel& channel);
    AcquisitionPause(const AcquisitionPause&) = delete;
    AcquisitionPause& operator=(const AcquisitionPause&) = delete;

    void resume();

private:
    CommandChannel& channel_;
    bool wasAcquiring_;
};

}  // namespace vq
