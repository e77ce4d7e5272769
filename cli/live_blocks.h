#pragma once

#include "cli/cli_options.h"

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace vq::cli {

class Session;

// Live acquisition without a window: the session's channel asks for blocks
// of the chosen channels in turn, at its pace, the first at once, and each
// whole block is handed on as it arrives, until enough came, the time is
// up, the handler says stop, a signal comes or the line fails.
class LiveBlocks : public QObject {
public:
    // Takes a block that arrived; returns kDone to go on, or the status to stop with.
    using Handler = std::function<int(int channel, const QByteArray& block)>;

    LiveBlocks(Session& session, Channels channels, AcquisitionPace pace);

    // Runs until the end; kDone when `count` blocks came or `forMs` passed
    // (or either was cut short by the handler), else the status to exit with.
    int run(const Handler& handle, std::optional<int> count, std::optional<qint64> forMs);
    qint64 arrived() const { return arrived_; }
    // Ends the run with `status` (kDone when it ended as it should); the first
    // call counts. A block on its way is let in first, but not handed on, so
    // that its bytes never meet the next program on the line.
    void stop(int status);

private:
    void askForNext();
    void take(int channel, const QByteArray& block);
    void endWhenQuiet();

    Session& session_;
    Channels channels_;
    int current_ = 0;  // the channel asked for last; the first turn asks for channel 1
    Handler handle_;
    std::optional<int> count_;
    qint64 arrived_ = 0;
    int status_ = 0;
    bool stopped_ = false;
    bool ended_ = false;  // stopped, and the line quiet
    QEventLoop loop_;
    QTimer limit_;
    QTimer quiet_;
};

}  // namespace vq::cli
