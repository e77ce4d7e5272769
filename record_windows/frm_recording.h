#pragma once

#include "language/caption_window.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace vq {

class CaptionKey;
class CaptionText;
class Graph;

// The recording viewer's window: a graph of one block, the scales it was
// taken at, a slider over the whole recording with the block's number and
// time, and the buttons to step, play and export. It holds its controls
// only; RecordingViewer gives them their behaviour.
class FrmRecording : public QWidget, public CaptionWindow {
    Q_OBJECT
public:
    // The designed caption; the window's title adds the file's name.
    static inline const QString kDesignCaption = QStringLiteral("Recording");

    explicit FrmRecording(const QString& fileName, QWidget* parent = nullptr);
    ~FrmRecording() override;

    QString windowName() const override { return QStringLiteral("frmRecording"); }
    QString windowCaption() const override { return caption_; }
    void setWindowCaption(const QString& caption) override;
    QList<QObject*> captionControls() const override;

    // The designed captions, then those of `captions` (English stands where
    // it has no line); captionsChanged follows.
    void applyCaptions(const CaptionText& captions);

    Graph* graphRecording = nullptr;
    QLabel* lblChannelScale = nullptr;  // "CH1 : 1.000 V Volts/Div"
    QLabel* lblTimeScale = nullptr;     // "Time : 500.0 us SEC/Div"
    QSlider* sldBlock = nullptr;        // one step a block
    QLabel* lblBlock = nullptr;         // "Block 12 of 340"
    QLabel* lblBlockTime = nullptr;     // when the block arrived, local time
    QLabel* lblRange = nullptr;         // the time range Export Range writes
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdExportBlock = nullptr;
    QPushButton* cmdRangeStart = nullptr;
    QPushButton* cmdRangeEnd = nullptr;
    QPushButton* cmdExportRange = nullptr;
    QPushButton* cmdClose = nullptr;

    // Texts the window shows that are no control's caption.
    CaptionKey* capPlay = nullptr;   // cmdPlay while it does not play
    CaptionKey* capPause = nullptr;  // cmdPlay while it plays
    CaptionKey* capBlock = nullptr;  // "Block %1 of %2"
    CaptionKey* capRange = nullptr;  // "Range: %1 to %2"
    CaptionKey* capVoltsDiv = nullptr;
    CaptionKey* capSecDiv = nullptr;
    CaptionKey* capTimeAxis = nullptr;
    CaptionKey* capNotRead = nullptr;  // a block the file no longer gives

signals:
    void captionsChanged();

private:
    QString fileName_;
    QString caption_ = kDesignCaption;
    QStringList designCaptions_;
};

}  // namespace vq
