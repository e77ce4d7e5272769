#pragma once

#include "files/save_text.h"
#include "files/waveform_files.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

namespace vq {

class CommandChannel;
class DialogHost;
class FrmSave;
class Graph;
class LiveControls;

// What the save reads of the main window each time it opens.
struct WaveformSource {
    std::function<QImage()> graphImage;  // the graph's picture of itself; may raise vq::Failure
    std::function<WaveformRecord()> record;
};

// The live graph, traces, positions and scale labels of the main window.
WaveformSource liveWaveformSource(LiveControls& controls, const Graph& graphDSO);

using LocalClock = std::function<QDateTime()>;

// Waveform save: `cmdSave` freezes the display and opens frmSave on a picture
// of the graph; OK writes the data, description and picture files under one
// base name; the dialog's edits stamp text on the picture. Live acquisition
// that ran before the opening runs again when the dialog closes.
class WaveformSave : public QObject {
    Q_OBJECT
public:
    WaveformSave(CommandChannel& channel, DialogHost& host, FrmSave& frmSave, WaveformSource source,
                 LocalClock clock = &QDateTime::currentDateTime, QObject* parent = nullptr);

    void cmdSave_Click();

    // The dialog's handlers.
    void Form_Activate();
    void pictureTemp_MouseDown(double x, double y);
    void cmdUndo_Click();
    void cmdReload_Click();
    void cmdPrint_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void opFiletype_Click(int index);
    // Closed by its close box, the dialog starts the next time from the defaults.
    void resetToDefaults();

    qint16 PicType() const { return PicType_; }
    const QString& PicExt() const { return PicExt_; }
    const QString& CSVText() const { return CSVText_; }
    const QImage& pictureSave() const { return pictureSave_; }
    void setClock(LocalClock clock) { clock_ = std::move(clock); }

private:
    void BuildCSVText();
    void tell(const QString& text);

    CommandChannel& channel_;
    DialogHost& host_;
    QPointer<FrmSave> dialog_;
    WaveformSource source_;
    LocalClock clock_;
    QImage pictureSave_;
    WaveformRecord record_;
    QString CSVText_;
    qint16 PicType_ = qint16(pictureTypeCode(kDefaultPictureType));
    QString PicExt_ = QStringLiteral("jpg");
};

}  // namespace vq
