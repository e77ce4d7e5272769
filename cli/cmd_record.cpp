// vq410-cli record: every block into a recording, committed as it arrives,
// until Ctrl+C, a duration or a size.
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/live_blocks.h"
#include "cli/progress.h"
#include "cli/scale_report.h"
#include "cli/session.h"
#include "link/error_log.h"
#include "platform/failure.h"
#include "record/recorder.h"
#include "settings/setup_file.h"

#include <QDateTime>

#include <deque>
#include <memory>

namespace vq::cli {
namespace {

const QString kRecord = QStringLiteral("record : ");

// Blocks committed after the next block is asked for: each commit waits for
// the disk, and the line goes on meanwhile.
class Committer {
public:
    Committer(Recorder& recorder, LiveBlocks& live, std::optional<qint64> maxBytes)
        : recorder_(recorder), live_(live), maxBytes_(maxBytes) {}

    void hand(RecordedBlock block) {
        waiting_.push_back(std::move(block));
        QMetaObject::invokeMethod(
            &live_, [this] { commitWaiting(); }, Qt::QueuedConnection);
    }
    void commitWaiting() {
        while (!waiting_.empty() && recorder_.recording()) {
            const RecordedBlock block = std::move(waiting_.front());
            waiting_.pop_front();
            if (const std::optional<Failure> failure = recorder_.append(block)) {
                LogError(kRecord + failure->description(), failure->source());
                status_ = kFileNotWritten;
                live_.stop(kFileNotWritten);
                return;
            }
            if (maxBytes_ && recorder_.fileBytes() >= *maxBytes_) {
                Session::tell(QStringLiteral("%1 reached its size limit").arg(recorder_.path()));
                live_.stop(kDone);
            }
        }
        waiting_.clear();
    }
    int status() const { return status_; }

private:
    Recorder& recorder_;
    LiveBlocks& live_;
    std::optional<qint64> maxBytes_;
    std::deque<RecordedBlock> waiting_;
    int status_ = kDone;
};

}  // namespace

int runRecord(const CliOptions& options) {
    Session session(options);
    RecordingInfo info;
    info.line = session.line();
    info.settingsTable = setupText(session.setup());
    info.startTimeMs = QDateTime::currentMSecsSinceEpoch();
    std::unique_ptr<Recorder> recorder;
    try {
        recorder = std::make_unique<Recorder>(options.output, info);
    } catch (const Failure& f) {
        LogError(kRecord + f.description(), f.source());
        return kFileNotWritten;
    }
    if (const int status = session.open(options.channels.count()); status != kDone) return status;
    ScaleReport report;
    if (const int status = session.readBack(report); status != kDone) return status;

    Progress progress;
    LiveBlocks live(session, options.channels, options.pace);
    Committer committer(*recorder, live, options.maxBytes);
    int status = live.run(
        [&](int channel, const QByteArray& raw) {
            committer.hand({0, QDateTime::currentMSecsSinceEpoch(), channel, raw, report.scales()});
            progress.blocks(recorder->blockCount() + 1, bytesText(recorder->fileBytes()));
            return kDone;
        },
        std::nullopt, options.forMs);
    committer.commitWaiting();
    progress.finish();
    // Ctrl+C is how a recording is ended.
    if (session.signalNumber() && status == signalStatus(session.signalNumber())) status = kDone;
    if (const std::optional<Failure> failure = recorder->finish(QDateTime::currentMSecsSinceEpoch())) {
        LogError(kRecord + failure->description(), failure->source());
        return kFileNotWritten;
    }
    if (committer.status() != kDone) return committer.status();
    if (options.json)
        printJson({{"file", recorder->path()},
                   {"blocks", recorder->blockCount()},
                   {"bytes", recorder->fileBytes()},
                   {"seconds", double(progress.elapsedMs()) / 1000.0}});
    return status;
}

}  // namespace vq::cli
