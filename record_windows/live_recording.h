#pragma once

#include "platform/ticker.h"
#include "record/recorded_block.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace vq {

class CaptionKey;
class CommandChannel;
class Failure;
class RecordingStatus;
class RecordingWriter;
struct LiveSnapshot;

// The scales and positions the window shows now, as a recorded block keeps them.
RecordedScales recordedScalesOf(const LiveSnapshot& live);

// File > Record: every block the command channel delivers goes, with the
// scales and positions the window drew it at, into a recording file the user
// picks, until the entry is chosen again, a failure stops it, or the program
// ends. The commits run on the writer's thread, so the live path only hands
// each block on. The status beside the menu shows the time, blocks and size,
// refreshed about once a second: by the arriving blocks, in the wake-up and
// the paint they cause anyway, and by a timer of its own only while no
// blocks arrive.
class LiveRecording : public QObject {
    Q_OBJECT
public:
    static constexpr int kStatusRefreshMs = 1000;
    // Without a block for this long the status's own timer takes over; the
    // live tick delivers one every 1200 ms.
    static constexpr int kQuietMs = 1500;

    struct Sources {
        std::function<RecordedScales()> scales;  // as the window shows them now
        std::function<RecordingInfo()> info;     // the line and the settings table now
        std::function<QString()> folder;         // where the file dialog opens
    };

    LiveRecording(CommandChannel& channel, QWidget& window, QAction& mnbRecord, RecordingStatus& status,
                  Sources sources, QObject* parent = nullptr);
    ~LiveRecording() override;

    // The texts caption files rename, in the window's order.
    QList<QObject*> captionKeys() const;
    // What the file dialogs call recordings.
    const CaptionKey& filesCaption() const { return *capRecordFiles_; }

    // Starts recording into a file the user picks, or stops the recording.
    void mnbRecord_Click();
    // Starts recording into `path`; false when it was refused (logged and told).
    bool start(const QString& path);
    // Finishes the recording whole; a failure is logged and, unless
    // `unattended`, told in a message box.
    void stop(bool unattended = false);

    bool recording() const;
    // The recording running now; none while nothing is recorded.
    const RecordingWriter* writer() const { return writer_.get(); }

private:
    void onBlock(int channel, const QByteArray& block);
    void onStopped(const QString& source, const QString& description);
    void tell(const CaptionKey& lead, const Failure& failure, bool unattended);
    void showState();
    void refreshStatus();

    QWidget& window_;
    QAction& mnbRecord_;
    RecordingStatus& status_;
    Sources sources_;
    CaptionKey* capRecordStatus_;
    CaptionKey* capRecordStopped_;
    CaptionKey* capRecordNotStarted_;
    CaptionKey* capRecordFiles_;
    std::unique_ptr<RecordingWriter> writer_;
    QElapsedTimer elapsed_;
    quint32 refreshedAt_ = 0;               // program milliseconds
    Ticker statusTimer_{kStatusRefreshMs};  // runs while no blocks refresh the status
    QTimer quiet_;
};

}  // namespace vq
