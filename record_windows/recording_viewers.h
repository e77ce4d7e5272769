#pragma once

#include "language/caption_text.h"
#include "record_windows/recording_viewer.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace vq {

class CaptionKey;
class FrmRecording;
class Graph;

// File > Open Recording: each recording opens in a viewer window of its own,
// drawn as the main window's graph is, in the language the main window speaks.
class RecordingViewers : public QObject {
    Q_OBJECT
public:
    // `files` names recordings in the file dialog's filter.
    RecordingViewers(QWidget& window, QAction& mnbOpenRecording, const Graph& look, const CaptionKey& files,
                     RecordingViewer::Context context, QObject* parent = nullptr);
    ~RecordingViewers() override;

    void mnbOpenRecording_Click();
    // Opens `path` in a window of its own; none when the file is refused
    // (logged and told: not a recording, of a newer format, damaged);
    // refused, it leaves live acquisition running.
    FrmRecording* open(const QString& path);
    // Applies a language to the open viewers and to those opened later.
    void applyCaptions(const CaptionText& captions);
    QList<FrmRecording*> windows() const;

private:
    QWidget& window_;
    QAction& mnbOpenRecording_;
    const Graph& look_;
    const CaptionKey& files_;
    RecordingViewer::Context context_;
    std::optional<CaptionText> captions_;
    QList<QPointer<FrmRecording>> windows_;
};

}  // namespace vq
