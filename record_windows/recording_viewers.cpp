/*
 * Opens recording files, each in a FrmRecording window with a RecordingViewer attached, and keeps
 * track of the windows. The menu action asks for a path and passes it to open(), which reads the
 * file, then builds the window, its look, its viewer and its captions. The list holds QPointers,
 * which turn null when a window is destroyed elsewhere, so code that walks it has to allow for
 * null entries.
 */
#include "record_windows/recording_viewers.h"

#include "acquisition/graph_appearance.h"
#include "language/caption_key.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "record/recording.h"
#include "record_windows/frm_recording.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>

namespace vq {

RecordingViewers::RecordingViewers(QWidget& window, QAction& mnbOpenRecording, const Graph& look,
                                   const CaptionKey& files, RecordingViewer::Context context, QObject* parent)
    : QObject(parent),
      window_(window),
      mnbOpenRecording_(mnbOpenRecording),
      look_(look),
      files_(files),
      context_(std::move(context)) {
    connect(&mnbOpenRecording_, &QAction::triggered, this, &RecordingViewers::mnbOpenRecording_Click);
}

RecordingViewers::~RecordingViewers() {
    // Windows already destroyed, for instance by their parent, are null here, and deleting null
    // does nothing.
    for (const QPointer<FrmRecording>& w : windows_) delete w.data();
}

void RecordingViewers::mnbOpenRecording_Click() {
    const QString chosen =
        dialogs::openFileName(&window_, mnbOpenRecording_.text().remove(QLatin1Char('&')), context_.folder(),
                              QString(), QStringLiteral("%1 (*.vqrec)").arg(files_.text()));
    if (!chosen.isEmpty()) open(chosen);
}

FrmRecording* RecordingViewers::open(const QString& path) {
    std::unique_ptr<Recording> recording;
    try {
        // The file is opened before any window is made, so a refused one leaves nothing to take
        // down.
        recording = std::make_unique<Recording>(path);
    } catch (const Failure& failure) {
        // The file was refused, not the line: acquisition goes on.
        LogNotice(QStringLiteral("mnbOpenRecording : ") + failure.description(), failure.source());
        dialogs::showMessage(
            &window_, window_.windowTitle(),
            context_.message(Message::ReadRefused) + QStringLiteral("\n\n") + failure.description());
        return nullptr;
    }
    // A window of its own, which the main window's end closes with it.
    auto* w = new FrmRecording(QFileInfo(path).fileName(), &window_);
    applyAppearance(*w->graphRecording, appearanceOf(look_));
    // Not a leak: the viewer makes the window its parent and is deleted with it.
    new RecordingViewer(std::move(recording), *w, context_);
    // Follows the viewer's construction, because the viewer connects to the window's
    // captionsChanged there.
    if (captions_) w->applyCaptions(*captions_);
    // Clears out entries of destroyed windows, so the list does not grow with each recording
    // opened.
    windows_.removeAll(nullptr);
    windows_.append(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void RecordingViewers::applyCaptions(const CaptionText& captions) {
    // Kept as well as applied, so that open() can give later windows the same language.
    captions_ = captions;
    for (const QPointer<FrmRecording>& w : windows_)
        if (w) w->applyCaptions(captions);
}

QList<FrmRecording*> RecordingViewers::windows() const {
    QList<FrmRecording*> open;
    for (const QPointer<FrmRecording>& w : windows_)
        if (w) open.append(w.data());
    return open;
}

}  // namespace vq
