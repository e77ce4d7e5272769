#pragma once

#include "language/messages.h"
#include "platform/ticker.h"
#include "record/recorded_block.h"
#include "record/recording.h"

#include <QObject>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vq {

class CaptionKey;
class Failure;
class FrmRecording;

// The behaviour of a recording viewer's window: it shows one block at a
// time, as the main window drew it, with the scales it was taken at; the
// slider, the step buttons, the arrow keys and play move through the
// recording; blocks a recorder adds meanwhile join the slider's range at the
// next refresh; the shown block or a time range is exported as the Export
// Waveform table.
class RecordingViewer : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;  // how often a growing recording is looked at
    static constexpr int kPlayStepMs = 100;  // ten blocks a second while it plays

    struct Context {
        MessageText message;              // the main window's message table
        std::function<QString()> folder;  // where the file dialogs open
    };

    // Takes the recording into the window, which owns the viewer; shows the first block.
    RecordingViewer(std::unique_ptr<Recording> recording, FrmRecording& window, Context context);
    ~RecordingViewer() override;

    Recording& recording() { return *recording_; }
    qint64 blockCount() const { return count_; }
    // The block shown, none while the recording holds none or it could not be read.
    const std::optional<RecordedBlock>& shownBlock() const { return shown_; }
    // Whether the recording was closed whole (no more blocks will come).
    bool finished() const { return finished_; }

    void showBlock(qint64 index);
    void step(int blocks);
    void setPlaying(bool playing);
    bool playing() const { return playTimer_.isEnabled(); }
    // Looks for blocks added since; stops looking once the recording is closed whole.
    void refresh();
    // The export range's ends take the shown block's time.
    void cmdRangeStart_Click();
    void cmdRangeEnd_Click();
    void cmdExportBlock_Click();
    void cmdExportRange_Click();

private:
    void drawShown();
    void showTexts();
    void showRange();
    // The export range, earlier end first: the ends chosen, else the first and the last block's times.
    std::pair<qint64, qint64> range() const;
    void readFailed(const Failure& failure);
    QString askCsvFile(const QString& title, const QString& fileName);
    void exportFailed(const QString& routine, const Failure& failure);

    std::unique_ptr<Recording> recording_;
    FrmRecording& w_;
    Context context_;
    qint64 count_ = 0;
    bool finished_ = false;
    bool readFailureLogged_ = false;
    std::optional<RecordedBlock> shown_;
    std::optional<Recording::TimeSpan> span_;  // of the blocks counted
    std::optional<qint64> rangeFromMs_;        // unset: the first block's time
    std::optional<qint64> rangeToMs_;          // unset: the last block's time
    QVector<double> sampleX_;
    Ticker refreshTimer_{kRefreshMs};
    Ticker playTimer_{kPlayStepMs};
};

}  // namespace vq
