#include "files/waveform_browser.h"

#include "files/browse_places.h"
#include "files/browser_picture.h"
#include "files/frm_load.h"
#include "files/overlays.h"
#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/failure.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace vq {
namespace {

const QString kPreviewHandler = QStringLiteral("fileCSV_Click");
const QString kLoadHandler = QStringLiteral("cmdOK_Click");

// A parse failure names the file it was found in.
template <typename Parse>
auto parsedFrom(const QString& path, qint64 maxBytes, Parse parse) {
    try {
        return parse(readSavedFile(path, maxBytes));
    } catch (const Failure& failure) {
        if (failure.source() != kProgramSource) throw;
        throw Failure(failure.source(), path + QStringLiteral(": ") + failure.description());
    }
}

}  // namespace

WaveformBrowser::WaveformBrowser(CommandChannel& channel, DialogHost& host, Graph& graphDSO, FrmLoad& frmLoad,
                                 std::function<QString()> programFolder, QObject* parent)
    : QObject(parent),
      channel_(channel),
      host_(host),
      graph_(graphDSO),
      window_(&frmLoad),
      programFolder_(std::move(programFolder)) {
    connect(&frmLoad, &FrmLoad::fileClicked, this, &WaveformBrowser::fileCSV_Click);
    connect(frmLoad.cmdOK, &QPushButton::clicked, this, &WaveformBrowser::cmdOK_Click);
    // Load has nothing to draw until a description file has been chosen.
    frmLoad.cmdOK->setEnabled(false);
}

void WaveformBrowser::cmdLoad_Click() {
    // A click handled inside another handler's waits opens nothing.
    if (!window_ || channel_.sequenceRunning()) return;
    AcquisitionHold hold(channel_, HoldEnd::ResumeIfItRan);
    const QString folder = programFolder_();
    window_->setPlaces(browsePlaces(QDir::homePath(), folder, mountedMedia()));
    window_->showFolder(folder);
    const QPointer<FrmLoad> open(window_);
    window_->exec();
    // The program ended while the browser was open: nothing is resumed.
    if (!open || channel_.state().shuttingDown) return;
    host_.repaintHost();
    hold.end();
}

void WaveformBrowser::fileCSV_Click(const QString& infPath) {
    if (!window_) return;
    try {
        const WaveformDescription d = parsedFrom(infPath, kMaxDescriptionBytes, parseDescription);
        const std::optional<int> code = browserPictureCode(d.picture);
        if (!code) {
            refuse();
            return;
        }
        // The folder, the positions and the description change together, so a
        // later "Load" never mixes one waveform's data with another's positions.
        CSVBase_ = besideDescription(infPath, QString());
        chosen_ = d;
        window_->cmdOK->setEnabled(true);
        window_->showDescription(previewFields(d));
        window_->showPicture(loadPicture(picturePath(d, infPath), *code));
    } catch (const Failure& failure) {
        // The file was refused, not the line: acquisition goes on once the browser closes.
        LogNotice(kPreviewHandler + QStringLiteral(" : ") + failure.description(), failure.source());
        refuse();
    }
}

// The refused file stays highlighted: nothing else may look chosen, so the
// earlier waveform's preview goes and Load waits for a file it can load.
void WaveformBrowser::refuse() {
    forgetChoice();
    dialogs::showMessage(window_, window_->windowTitle(), kFileNotCorrect);
}

void WaveformBrowser::forgetChoice() {
    CSVBase_.clear();
    chosen_.reset();
    window_->showDescription({});
    window_->showPicture({});
    window_->cmdOK->setEnabled(false);
}

void WaveformBrowser::cmdOK_Click() {
    if (!window_) return;
    runHandler(channel_, host_, kLoadHandler, [this] {
        if (!chosen_) throw Failure(kProgramSource, QStringLiteral("no description file has been chosen"));
        const WaveformDescription d = *chosen_;
        const QString dataPath = CSVBase_ + QStringLiteral("csv");
        const bool curve1 = window_->cb1->isChecked() && d.saved(1);
        const bool curve2 = window_->cb2->isChecked() && d.saved(2);
        // The whole file is checked before anything is drawn.
        std::array<QVector<double>, 2> samples;
        try {
            samples = parsedFrom(dataPath, kMaxDataBytes, [&d](const QString& text) {
                return d.savedCount() > 0 ? parseSavedSamples(text, d) : std::array<QVector<double>, 2>{};
            });
        } catch (const Failure& failure) {
            LogNotice(kLoadHandler + QStringLiteral(" : ") + failure.description(), failure.source());
            refuse();
            return;
        }
        if (!drawOverlays(graph_, d, samples, curve1, curve2)) return;
        window_->accept();
    });
}

QStringList WaveformBrowser::previewFields(const WaveformDescription& d) {
    return {d.dataFile,    d.author,      d.description, d.position[0],
            d.position[1], d.voltsDiv[0], d.voltsDiv[1], d.timePosition};
}

QString WaveformBrowser::picturePath(const WaveformDescription& d, const QString& infPath) {
    if (QFileInfo(d.picture).isFile()) return d.picture;
    // Line 1 may come from Windows, with backslashes.
    const QString name =
        QString(d.picture).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    // "C:\scope\run1.jpg" is reduced to "run1.jpg" and looked for beside the description file, so
    // a folder copied elsewhere still shows its picture.
    return QFileInfo(infPath).dir().filePath(name);
}

}  // namespace vq
