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
#include "record/recording_writer.h"
#include "settings/setup_file.h"

#include <QDateTime>

#include <memory>

namespace vq::cli {
namespace {

// Creates the recording before the line is opened, then lets LiveBlocks drive the run: its
// callback hands each raw block to the writer together with the scales the ScaleReport holds at
// that moment. How the run ended, the writer's stopped signal and the result of finish() then
// settle the exit status, where a write failure outranks everything else.
const QString kRecord = QStringLiteral("record : ");
// Ends the run as --max-size asks: the recording is done.
constexpr int kDoneAtLimit = -1;

}  // namespace

int runRecord(const CliOptions& options) {
    Session session(options);
    RecordingInfo info;
    info.line = session.line();
    info.settingsTable = setupText(session.setup());
    info.startTimeMs = QDateTime::currentMSecsSinceEpoch();
    std::unique_ptr<RecordingWriter> writer;
    try {
        // Commits wait for the disk on a thread of their own; the line goes on meanwhile.
        writer = std::make_unique<RecordingWriter>(std::make_unique<Recorder>(options.output, info));
    } catch (const Failure& f) {
        LogError(kRecord + f.description(), f.source());
        return kFileNotWritten;
    }
    // Comes after the writer exists, so an output that cannot be created ends the command before
    // the instrument is asked for anything.
    if (const int status = session.open(options.channels); status != kDone) return status;
    ScaleReport report;
    if (const int status = session.readBack(report); status != kDone) return status;

    Progress progress;
    LiveBlocks live(session, options.channels, options.pace);
    bool stopped = false;
    QObject::connect(writer.get(), &RecordingWriter::stopped, &live,
                     [&](const QString& source, const QString& description) {
                         LogError(kRecord + description, source);
                         // Kept apart from the run's status, which a Ctrl+C may turn into kDone
                         // further down; the flag makes the write failure survive that.
                         stopped = true;
                         live.stop(kFileNotWritten);
                     });
    int status = live.run(
        [&](int channel, const QByteArray& raw) {
            writer->append({0, QDateTime::currentMSecsSinceEpoch(), channel, raw, report.scales()});
            progress.blocks(live.arrived(), bytesText(writer->fileBytes()));
            // Tested after the append, so the block at hand is kept. With --max-size 64k the limit
            // is 65536, and a fileBytes() of exactly 65536 already ends the run.
            if (options.maxBytes && writer->fileBytes() >= *options.maxBytes) {
                Session::tell(QStringLiteral("%1 reached its size limit").arg(writer->path()));
                return kDoneAtLimit;
            }
            return int(kDone);
        },
        std::nullopt, options.forMs);
    progress.finish();
    // Ctrl+C is how a recording is ended.
    if (status == kDoneAtLimit || (session.signalNumber() && status == signalStatus(session.signalNumber())))
        status = kDone;
    // Finished whatever the status, so that blocks taken before a failed run are still closed off
    // properly.
    if (const std::optional<Failure> failure = writer->finish(QDateTime::currentMSecsSinceEpoch())) {
        LogError(kRecord + failure->description(), failure->source());
        return kFileNotWritten;
    }
    if (stopped) return kFileNotWritten;
    if (options.json)
        printJson({{"file", writer->path()},
                   {"blocks", writer->blockCount()},
                   {"bytes", writer->fileBytes()},
                   {"seconds", double(progress.elapsedMs()) / 1000.0}});
    return status;
}

}  // namespace vq::cli
