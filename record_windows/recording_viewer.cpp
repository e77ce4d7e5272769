/*
 * Plays back a recording in its window: blocks are read one at a time, drawn on the graph,
 * described in labels and exported as CSV. The slider holds the current position, and moves by
 * button, play timer or showBlock() end in its valueChanged signal, which reads the block into
 * shown_. A refresh timer looks for added blocks and updates count_ and span_, on which the
 * slider's range, the enabled controls and the export range depend. Read failures meet in
 * readFailed(), which stops both timers, and export failures in exportFailed(), which also tells
 * the user.
 */
#include "record_windows/recording_viewer.h"

#include "acquisition/trace.h"
#include "acquisition/trace_state.h"
#include "language/caption_key.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "record/recording.h"
#include "record/recording_export.h"
#include "record_windows/frm_recording.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace vq {
namespace {

const QString kCsvFilter = QStringLiteral("*.csv (*.csv)");

// Button captions double as dialog titles, where the mnemonic mark would show as text: "&Export"
// becomes "Export". Every ampersand goes, a doubled one included.
QString plain(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// Takes milliseconds since the epoch and shows them in the time zone of the computer that views
// the recording.
QString localTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace

// The window becomes the QObject parent, so the viewer and the recording it holds are destroyed
// with it. The x values are taken once from a fresh TraceState and serve every block drawn.
RecordingViewer::RecordingViewer(std::unique_ptr<Recording> recording, FrmRecording& window, Context context)
    : QObject(&window),
      recording_(std::move(recording)),
      w_(window),
      context_(std::move(context)),
      sampleX_(TraceState().SampleX) {
    Graph& graph = *w_.graphRecording;
    // As the main window's graph stands before a cursor mode is chosen.
    graph.setAxisVisible(Graph::Axis::Y2, false);
    for (int c = 1; c <= Graph::kCursorCount; ++c) graph.setCursorVisible(c, false);

    // This connection does the actual reading: showBlock() only moves the slider when the position
    // differs and relies on the signal to come back to it.
    connect(w_.sldBlock, &QSlider::valueChanged, this, [this](int value) { showBlock(value); });
    connect(w_.cmdPrevious, &QPushButton::clicked, this, [this] { step(-1); });
    connect(w_.cmdNext, &QPushButton::clicked, this, [this] { step(1); });
    connect(w_.cmdPlay, &QPushButton::clicked, this, [this] { setPlaying(!playing()); });
    connect(w_.cmdRangeStart, &QPushButton::clicked, this, &RecordingViewer::cmdRangeStart_Click);
    connect(w_.cmdRangeEnd, &QPushButton::clicked, this, &RecordingViewer::cmdRangeEnd_Click);
    connect(w_.cmdExportBlock, &QPushButton::clicked, this, &RecordingViewer::cmdExportBlock_Click);
    connect(w_.cmdExportRange, &QPushButton::clicked, this, &RecordingViewer::cmdExportRange_Click);
    connect(w_.cmdClose, &QPushButton::clicked, &w_, &QWidget::close);
    // The play button's caption depends on whether playback runs, and the labels are put together
    // from captions and values, so both are built anew after a language change.
    connect(&w_, &FrmRecording::captionsChanged, this, [this] {
        w_.cmdPlay->setText((playing() ? w_.capPause : w_.capPlay)->text());
        showTexts();
    });

    connect(&refreshTimer_, &Ticker::tick, this, &RecordingViewer::refresh);
    // Reaching the last block known so far ends playback, also while the recording is still
    // growing.
    connect(&playTimer_, &Ticker::tick, this, [this] {
        if (w_.sldBlock->value() < w_.sldBlock->maximum())
            step(1);
        else
            setPlaying(false);
    });

    // With the slider at 0 and count_ at 0, refresh() shows the first block if there is one. For
    // an empty recording refresh() returns early, so the showTexts() call after it is what
    // disables the controls.
    w_.sldBlock->setRange(0, 0);
    refresh();
    showTexts();
    if (!finished_) refreshTimer_.setEnabled(true);
    w_.sldBlock->setFocus();
}

RecordingViewer::~RecordingViewer() = default;

void RecordingViewer::refresh() {
    try {
        // The end time is asked for before the count, so the count of a recording found closed is
        // taken after its end.
        finished_ = recording_->info().endTimeMs.has_value();
        const qint64 count = recording_->blockCount();
        if (count == count_) return;
        const bool firstBlocks = count_ == 0;
        count_ = count;
        // The span is renewed together with the count, so a range end the user has not chosen
        // moves on to the new last block.
        span_ = recording_->timeSpan();
        // Slider positions count from 0: 5 blocks give a maximum of 4. The slider holds an int, so
        // a larger count is capped.
        w_.sldBlock->setMaximum(int(std::min<qint64>(count_ - 1, std::numeric_limits<int>::max())));
        // count_ must be set by now, as showBlock() ignores an index at or beyond it. Later growth
        // only widens the slider's range and leaves the shown block alone.
        if (firstBlocks) showBlock(0);
        showTexts();
    } catch (const Failure& failure) {
        readFailed(failure);
    }
    if (finished_) refreshTimer_.setEnabled(false);
}

void RecordingViewer::showBlock(qint64 index) {
    if (index < 0 || index >= count_) return;
    // Going from block 3 to 4 passes here twice: the first call moves the slider, whose signal
    // calls showBlock(4) again, and that call finds the slider in place and reads. So one move
    // costs one read.
    if (w_.sldBlock->value() != index) {
        // The slider's own signal shows it.
        w_.sldBlock->setValue(int(index));
        return;
    }
    try {
        shown_ = recording_->blockAt(index);
    } catch (const Failure& failure) {
        // Dropping the old block keeps its trace and times from standing under the new block's
        // number; the drawing and texts below then show an empty graph and the not-read caption.
        shown_.reset();
        readFailed(failure);
    }
    drawShown();
    showTexts();
}

void RecordingViewer::step(int blocks) {
    // The sum is made in 64 bits, so it cannot overflow at the ends of int. Without blocks the
    // upper bound is held at 0, because std::clamp needs it no lower than the lower one, and
    // showBlock() then ignores index 0.
    showBlock(std::clamp<qint64>(w_.sldBlock->value() + qint64(blocks), 0, std::max<qint64>(count_ - 1, 0)));
}

// A request to play an empty recording is ignored. The caption follows the timer's real state, not
// the argument, which hides the method of the same name; hence this->playing().
void RecordingViewer::setPlaying(bool playing) {
    if (playing && count_ > 0)
        playTimer_.setEnabled(true);
    else
        playTimer_.setEnabled(false);
    w_.cmdPlay->setText((this->playing() ? w_.capPause : w_.capPlay)->text());
}

// The block's channel as the main window draws it, at its position; the
// other channel's trace belongs to another block.
void RecordingViewer::drawShown() {
    Graph& graph = *w_.graphRecording;
    // Clears both channels when no block is shown, otherwise just the one the block does not
    // belong to.
    for (int channel = 1; channel <= 2; ++channel)
        if (!shown_ || shown_->channel != channel) graph.setPlotData(channel, {}, {});
    if (shown_)
        drawTrace(graph, shown_->channel, sampleX_, shown_->raw,
                  shown_->scales.position[shown_->channel == 2 ? 1 : 0]);
}

void RecordingViewer::showTexts() {
    w_.graphRecording->setAxisCaption(Graph::Axis::X, w_.capTimeAxis->text());
    const qint64 index = w_.sldBlock->value();
    // Blocks are numbered from 1 for the user, so slider position 0 reads as 1; a dash stands for
    // the number while there are none.
    w_.lblBlock->setText(w_.capBlock->text().arg(
        count_ > 0 ? QString::number(index + 1) : QStringLiteral("-"), QString::number(count_)));
    const QString blank = QStringLiteral(" ");
    if (shown_) {
        const bool second = shown_->channel == 2;
        w_.lblChannelScale->setText(context_.message(second ? Message::PrintCh2 : Message::PrintCh1) + blank +
                                    shown_->scales.voltsDiv[second ? 1 : 0] + blank + w_.capVoltsDiv->text());
        w_.lblTimeScale->setText(context_.message(Message::PrintTime) + blank + shown_->scales.timeDiv +
                                 blank + w_.capSecDiv->text());
        w_.lblBlockTime->setText(localTime(shown_->timeMs));
    } else {
        w_.lblChannelScale->clear();
        w_.lblTimeScale->clear();
        // Blocks exist but none is held: the read at this position failed.
        w_.lblBlockTime->setText(count_ > 0 ? w_.capNotRead->text() : QString());
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{w_.sldBlock, w_.cmdPrevious, w_.cmdNext, w_.cmdPlay,
                                         w_.cmdRangeStart, w_.cmdRangeEnd, w_.cmdExportRange})
        control->setEnabled(count_ > 0);
    // Exporting a block needs the one held in shown_, while the range export above reads from the
    // recording and needs only that blocks exist.
    w_.cmdExportBlock->setEnabled(shown_.has_value());
    showRange();
}

void RecordingViewer::showRange() {
    if (count_ == 0 || !span_) {
        w_.lblRange->clear();
        return;
    }
    const auto [from, to] = range();
    w_.lblRange->setText(w_.capRange->text().arg(localTime(from), localTime(to)));
}

// The ends may be chosen in either order. A start at 9000 and an end at 4000 give {4000, 9000}; a
// start at 5000 with no end chosen and a last block at 9000 gives {5000, 9000}.
std::pair<qint64, qint64> RecordingViewer::range() const {
    const qint64 from = rangeFromMs_.value_or(span_ ? span_->firstMs : 0);
    const qint64 to = rangeToMs_.value_or(span_ ? span_->lastMs : 0);
    return {std::min(from, to), std::max(from, to)};
}

// Keeps the block's time, not its index, since exportTimeRange() selects by time. Without a shown
// block the earlier choice stays.
void RecordingViewer::cmdRangeStart_Click() {
    if (!shown_) return;
    rangeFromMs_ = shown_->timeMs;
    showRange();
}

void RecordingViewer::cmdRangeEnd_Click() {
    if (!shown_) return;
    rangeToMs_ = shown_->timeMs;
    showRange();
}

void RecordingViewer::cmdExportBlock_Click() {
    if (!shown_) return;
    // The suggested name counts from 1 like the label: index 4 gives block-5.csv.
    const QString path =
        askCsvFile(w_.cmdExportBlock->text(), QStringLiteral("block-%1.csv").arg(shown_->index + 1));
    if (path.isEmpty()) return;
    try {
        exportRecordedBlock(*shown_, path);
    } catch (const Failure& failure) {
        exportFailed(QStringLiteral("cmdExportBlock_Click"), failure);
    }
}

void RecordingViewer::cmdExportRange_Click() {
    if (count_ == 0) return;
    const QString path = askCsvFile(w_.cmdExportRange->text(), QStringLiteral("range.csv"));
    if (path.isEmpty()) return;
    try {
        const auto [from, to] = range();
        exportTimeRange(*recording_, from, to, path);
    } catch (const Failure& failure) {
        exportFailed(QStringLiteral("cmdExportRange_Click"), failure);
    }
}

// An empty result means the dialog was cancelled, and it stays empty so that callers can stop
// there. A name without a suffix gets one: "data" becomes "data.csv", while "data.txt" is kept.
QString RecordingViewer::askCsvFile(const QString& title, const QString& fileName) {
    QString chosen = dialogs::saveFileName(&w_, plain(title), context_.folder(), fileName, kCsvFilter);
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".csv");
    return chosen;
}

void RecordingViewer::exportFailed(const QString& routine, const Failure& failure) {
    LogError(routine + QStringLiteral(" : ") + failure.description(), failure.source());
    dialogs::showMessage(
        &w_, w_.windowTitle(),
        context_.message(Message::SaveFailed) + QStringLiteral("\n\n") + failure.description());
}

// A file that can no longer be read (removed, its disk gone) is logged once;
// the window says so at the block and keeps what it showed otherwise.
void RecordingViewer::readFailed(const Failure& failure) {
    // Either timer would otherwise run into the same failure on its next tick. This happens on
    // every failure; only the log entry below is limited to the first.
    refreshTimer_.setEnabled(false);
    setPlaying(false);
    if (readFailureLogged_) return;
    readFailureLogged_ = true;
    // The file, not the line: acquisition goes on.
    LogNotice(QStringLiteral("frmRecording : ") + failure.description(), failure.source());
}

}  // namespace vq
