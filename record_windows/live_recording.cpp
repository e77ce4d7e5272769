/*
 * Records live blocks to a file at the user's command. A click on the action asks for a path,
 * start() opens the file behind a RecordingWriter, and each arriving block is stamped with its
 * time and scales and handed to it. The recording ends by another click, by the writer's report of
 * a failure, or with this object. The pointer writer_ is the shared state: while it is set, the
 * action is checked and the status shows.
 */
#include "record_windows/live_recording.h"

#include "acquisition/live_snapshot.h"
#include "language/caption_key.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "record/recorder.h"
#include "record/recording_writer.h"
#include "record_windows/recording_status.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QWidget>

namespace vq {
namespace {

const QString kSuffix = QStringLiteral("vqrec");
const QString kRoutine = QStringLiteral("mnbRecord : ");

// Removes the shortcut mark, which a dialog title would show as a plain character: "&Record"
// becomes "Record".
QString plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

RecordedScales recordedScalesOf(const LiveSnapshot& live) {
    // The values are matched by position, so their order must follow the members of
    // RecordedScales.
    return {live.voltsDiv, live.positions, live.timeDiv, live.timePosition};
}

LiveRecording::LiveRecording(CommandChannel& channel, QWidget& window, QAction& mnbRecord,
                             RecordingStatus& status, Sources sources, QObject* parent)
    : QObject(parent),
      window_(window),
      mnbRecord_(mnbRecord),
      status_(status),
      sources_(std::move(sources)),
      capRecordStatus_(
          new CaptionKey(QStringLiteral("capRecordStatus"), QStringLiteral("REC %1, %2 blocks, %3"), this)),
      capRecordStopped_(
          new CaptionKey(QStringLiteral("capRecordStopped"), QStringLiteral("The recording stopped."), this)),
      capRecordNotStarted_(new CaptionKey(QStringLiteral("capRecordNotStarted"),
                                          QStringLiteral("The recording did not start."), this)),
      capRecordFiles_(
          new CaptionKey(QStringLiteral("capRecordFiles"), QStringLiteral("VQ-410 recordings"), this)) {
    connect(&channel, &CommandChannel::blockArrived, this, &LiveRecording::onBlock);
    connect(&mnbRecord_, &QAction::triggered, this, [this] { mnbRecord_Click(); });
    capRecordStatus_->follow([this](const QString&) { refreshStatus(); });
    connect(&statusTimer_, &Ticker::tick, this, &LiveRecording::refreshStatus);
    // The two timers take turns. Each block switches statusTimer_ off and restarts quiet_; only
    // when no block has come for the whole quiet period does the regular refresh start again.
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        refreshStatus();
        statusTimer_.setEnabled(true);
    });
    showState();
}

LiveRecording::~LiveRecording() {
    // The window's controls may be gone already: the file is finished, and a failure only logged.
    if (!writer_) return;
    // Waits until the commit thread has dealt with the blocks still queued, so destruction can
    // take as long as the disk does.
    const std::optional<Failure> failure = writer_->finish(QDateTime::currentMSecsSinceEpoch());
    writer_.reset();
    if (failure) LogError(kRoutine + failure->description(), failure->source());
}

QList<QObject*> LiveRecording::captionKeys() const {
    return {capRecordStatus_, capRecordStopped_, capRecordNotStarted_, capRecordFiles_};
}

bool LiveRecording::recording() const {
    // Turns false as soon as the commit thread meets a failure, while writer_ stays set until
    // onStopped() has run.
    return writer_ && writer_->recording();
}

void LiveRecording::mnbRecord_Click() {
    if (writer_) {
        stop();
        return;
    }
    // The time is written without colons, which some file systems refuse in names: 09:15:00
    // becomes 091500.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString chosen = dialogs::saveFileName(&window_, plain(mnbRecord_.text()), sources_.folder(),
                                           QStringLiteral("recording-%1.%2").arg(stamp, kSuffix),
                                           QStringLiteral("%1 (*.%2)").arg(capRecordFiles_->text(), kSuffix));
    if (!chosen.isEmpty()) {
        // "run" becomes "run.vqrec", while a name with a suffix, such as "run.db", is kept as
        // typed.
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += QLatin1Char('.') + kSuffix;
        start(chosen);
    }
    // Clicking a checkable action flips its mark before this method runs, so a cancelled dialog
    // needs the mark put back.
    showState();
}

bool LiveRecording::start(const QString& path) {
    // One recording at a time: a running one is closed whole before its writer is replaced.
    if (writer_) stop();
    RecordingInfo info = sources_.info();
    info.startTimeMs = QDateTime::currentMSecsSinceEpoch();
    try {
        // If the recorder throws, the assignment does not happen and writer_ stays null, which
        // showState() then displays.
        writer_ = std::make_unique<RecordingWriter>(std::make_unique<Recorder>(path, info));
    } catch (const Failure& failure) {
        tell(*capRecordNotStarted_, failure, false);
        showState();
        return false;
    }
    // A failure on the commit thread before this line is not lost: the writer queues its signal,
    // which goes out only once this thread is back in its event loop.
    connect(writer_.get(), &RecordingWriter::stopped, this, &LiveRecording::onStopped);
    elapsed_.start();
    statusTimer_.setEnabled(true);
    showState();
    return true;
}

void LiveRecording::stop(bool unattended) {
    if (!writer_) return;
    statusTimer_.setEnabled(false);
    quiet_.stop();
    // finish() returns a failure only if the signal has not told it yet, and removes it from the
    // writer, so the user hears of it once.
    const std::optional<Failure> failure = writer_->finish(QDateTime::currentMSecsSinceEpoch());
    writer_.reset();
    // The writer is gone and the display updated before the message, so blocks that arrive while
    // it is open are ignored.
    showState();
    if (failure) tell(*capRecordStopped_, *failure, unattended);
}

void LiveRecording::onBlock(int channel, const QByteArray& block) {
    if (!writer_) return;
    RecordedBlock recorded;
    recorded.timeMs = QDateTime::currentMSecsSinceEpoch();
    recorded.channel = channel;
    // The scales are read on arrival and travel with the block, so a later change of settings does
    // not affect blocks still waiting for the disk.
    recorded.raw = block;
    recorded.scales = sources_.scales();
    writer_->append(std::move(recorded));
    // Refreshed now, its repaint joins the block's own.
    if (clock::tickCount() - refreshedAt_ >= quint32(kStatusRefreshMs)) refreshStatus();
    statusTimer_.setEnabled(false);
    quiet_.start(clock::toRealMs(kQuietMs));
}

// The writer stopped at its first failure: the file holds what was committed.
void LiveRecording::onStopped(const QString& source, const QString& description) {
    // The writer is destroyed inside its own signal. Both texts belong to a local of the emitting
    // call, not to the writer, so they can still be used below.
    if (writer_) writer_->finish(QDateTime::currentMSecsSinceEpoch());
    writer_.reset();
    statusTimer_.setEnabled(false);
    quiet_.stop();
    showState();
    tell(*capRecordStopped_, Failure(source, description), false);
}

void LiveRecording::tell(const CaptionKey& lead, const Failure& failure, bool unattended) {
    // The log gets the failure in either case; unattended suppresses just the message box, which
    // would wait for someone to answer.
    LogError(kRoutine + failure.description(), failure.source());
    if (!unattended)
        dialogs::showMessage(&window_, window_.windowTitle(),
                             lead.text() + QStringLiteral("\n\n") + failure.description());
}

void LiveRecording::showState() {
    // setChecked() does not emit triggered, so this cannot start or stop a recording by itself.
    mnbRecord_.setChecked(writer_ != nullptr);
    status_.setVisible(writer_ != nullptr);
    refreshStatus();
}

void LiveRecording::refreshStatus() {
    if (!writer_) return;
    refreshedAt_ = clock::tickCount();
    // The count is of committed blocks: with five handed on and two still waiting, it shows three.
    status_.showText(recordingStatusText(capRecordStatus_->text(), elapsed_.elapsed(), writer_->blockCount(),
                                         writer_->fileBytes()));
}

}  // namespace vq
