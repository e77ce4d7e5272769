#include "cli/live_blocks.h"

#include "cli/exit_status.h"
#include "cli/session.h"
#include "link/channel_turn.h"
#include "link/command_channel.h"
#include "platform/failure.h"

#include <limits>

namespace vq::cli {

LiveBlocks::LiveBlocks(Session& session, Channels channels, AcquisitionPace pace)
    : session_(session), channels_(channels), current_(channels.first && channels.second ? 2 : 1) {
    session_.channel().setAcquisitionPace(pace);
    limit_.setSingleShot(true);
    limit_.setTimerType(Qt::PreciseTimer);
    connect(&limit_, &QTimer::timeout, this, [this] { stop(kDone); });
    quiet_.setInterval(10);
    connect(&quiet_, &QTimer::timeout, this, &LiveBlocks::endWhenQuiet);
}

int LiveBlocks::run(const Handler& handle, std::optional<int> count, std::optional<qint64> forMs) {
    CommandChannel& channel = session_.channel();
    handle_ = handle;
    count_ = count;
    const QMetaObject::Connection ticks =
        connect(&channel, &CommandChannel::acquisitionTick, this, &LiveBlocks::askForNext);
    const QMetaObject::Connection blocks =
        connect(&channel, &CommandChannel::blockArrived, this, &LiveBlocks::take);
    const QMetaObject::Connection state =
        connect(&channel, &CommandChannel::stateChanged, this, [this](const LinkState& s) {
            // The program ends by a signal, which says so itself.
            if (s.shuttingDown) return;
            if (s.lineDown) stop(kLineBroke);
            // Blocks asked for in a row never came whole: the instrument is not answering.
            else if (s.blocksMissed)
                stop(kNoAnswer);
            else if (s.phase == LinkPhase::Stopped)
                stop(kFailed);
        });
    session_.whenSignalled([this] { stop(signalStatus(session_.signalNumber())); });
    if (forMs) limit_.start(int(std::min<qint64>(*forMs, std::numeric_limits<int>::max())));
    channel.startAcquisition();
    // Nothing waits for the first tick: the first block is asked for at once.
    askForNext();
    if (!ended_) loop_.exec();
    limit_.stop();
    session_.whenSignalled({});
    disconnect(ticks);
    disconnect(blocks);
    disconnect(state);
    return status_;
}

void LiveBlocks::askForNext() {
    CommandChannel& channel = session_.channel();
    if (stopped_ || channel.blockInFlight() || channel.busy()) return;
    current_ = nextChannel(channels_.first, channels_.second, current_);
    try {
        channel.requestBlock(current_);
    } catch (const Failure& failure) {
        channel.reportFailure(QStringLiteral("AcqDSO : "), failure);
    }
}

void LiveBlocks::take(int channel, const QByteArray& block) {
    if (stopped_) {
        endWhenQuiet();
        return;
    }
    ++arrived_;
    if (const int status = handle_(channel, block); status != kDone) {
        stop(status);
        return;
    }
    if (count_ && arrived_ >= *count_) stop(kDone);
}

// From the first call on no further block is asked for.
void LiveBlocks::stop(int status) {
    if (stopped_) return;
    stopped_ = true;
    status_ = status;
    const LinkState& s = session_.channel().state();
    if (s.lineDown || s.blocksMissed || !session_.channel().blockInFlight()) {
        endWhenQuiet();
        return;
    }
    quiet_.start();
}

// The block on its way has come or was given up: the line is quiet.
void LiveBlocks::endWhenQuiet() {
    if (session_.channel().blockInFlight() && !session_.channel().state().lineDown) return;
    quiet_.stop();
    session_.channel().StopAcq();
    ended_ = true;
    loop_.quit();
}

}  // namespace vq::cli
