/*
 * Runs the save dialog from the moment it opens until its files are written. Opening takes a hold
 * on acquisition, then copies the graph's picture and the waveform record; from there on the
 * dialog works on these copies, not on the live window. Edits go to the picture shown in the
 * dialog, while pictureSave_ keeps the one it opened with for Reload. OK writes the edited picture
 * together with the data text and the description, both made from the same record. The dialog is
 * held through a QPointer and tested before use, since it can be destroyed while a modal loop
 * runs.
 */
#include "files/waveform_save.h"

#include "acquisition/live_controls.h"
#include "files/frm_save.h"
#include "files/waveform_files.h"
#include "handler/acquisition_hold.h"
#include "handler/dialog_host.h"
#include "handler/run_handler.h"
#include "link/command_channel.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/graph.h"
#include "platform/image_control.h"
#include "platform/program_folder.h"
#include "platform/rounding.h"
#include "platform/user_settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <limits>

namespace vq {
namespace {

const QString kOpenHandler = QStringLiteral("cmdSave_Click");
const QString kOkHandler = QStringLiteral("cmdOK_Click");
const QString kPrintHandler = QStringLiteral("cmdPrint_Click");
const QString kUndoError = QStringLiteral("Undo Error!");

// A press position in whole pixels, halves to the even neighbour, within 16 bits.
qint16 toPixel(double value) {
    // Clamping comes before rounding so that the result fits qint16: 40000 becomes 32767, while
    // 2.5 rounds to 2 and 3.5 to 4.
    const double lo = std::numeric_limits<qint16>::min(), hi = std::numeric_limits<qint16>::max();
    return qint16(roundHalfEven(std::clamp(value, lo, hi)));
}

}  // namespace

// The lambdas hold references, so the controls and the graph must outlive the returned source.
// Each call reads the state of that moment.
WaveformSource liveWaveformSource(LiveControls& controls, const Graph& graphDSO) {
    return {[&graphDSO] { return graphDSO.image(); },
            [&controls] {
                // One snapshot supplies all the fields, so blocks, positions and labels belong
                // together.
                const LiveSnapshot live = controls.snapshot();
                WaveformRecord record;
                record.displayed = live.displayed;
                record.blocks = live.blocks;
                record.positions = live.positions;
                record.voltsLabels = live.voltsDiv;
                record.timePosition = live.timePosition;
                return record;
            }};
}

WaveformSave::WaveformSave(CommandChannel& channel, DialogHost& host, FrmSave& frmSave, WaveformSource source,
                           LocalClock clock, QObject* parent)
    : QObject(parent),
      channel_(channel),
      host_(host),
      dialog_(&frmSave),
      source_(std::move(source)),
      clock_(std::move(clock)) {
    connect(frmSave.pictureTemp, &ImageControl::pressed, this, &WaveformSave::pictureTemp_MouseDown);
    connect(frmSave.cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(frmSave.cmdReload, &QPushButton::clicked, this, [this] { cmdReload_Click(); });
    connect(frmSave.cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(frmSave.cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(frmSave.cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    for (int i = 0; i < frmSave.opFiletype.size(); ++i)
        // The state change, not the click: the keyboard's arrows and assistive
        // tools choose an option without clicking it.
        connect(frmSave.opFiletype[i], &QRadioButton::toggled, this, [this, i](bool chosen) {
            // Choosing an option also toggles the former one off; that signal is ignored, or it
            // could overwrite the new choice.
            if (chosen) opFiletype_Click(i);
        });
    // Tied to the close box alone: OK and Cancel do not reset, so the author, description and file
    // type stay for the next opening.
    connect(&frmSave, &FrmSave::closeBoxPressed, this, &WaveformSave::resetToDefaults);
}

void WaveformSave::cmdSave_Click() {
    if (!dialog_) return;
    // Declared outside the lambda so that the hold lasts beyond runHandler and through the modal
    // dialog.
    std::optional<AcquisitionHold> hold;
    const bool opened = runHandler(channel_, host_, kOpenHandler, [&] {
        hold.emplace(channel_, HoldEnd::ResumeIfItRan);
        // Taken after the hold and before Form_Activate, which shows this picture.
        pictureSave_ = source_.graphImage();
        Form_Activate();
    });
    if (!opened) return;
    dialog_->fitPicture();
    // Blocks until the dialog closes, while the other handlers here run from its event loop.
    dialog_->exec();
    // The program ended while the dialog was open: it is gone.
    if (!dialog_) return;
    hold->end();
}

void WaveformSave::Form_Activate() {
    dialog_->pictureTemp->setPicture(pictureSave_);
    BuildCSVText();
}

// The record is kept beside the text because OK builds the description from it; reading the source
// again there could describe a different waveform than the data file holds.
void WaveformSave::BuildCSVText() {
    record_ = source_.record();
    CSVText_ = vq::BuildCSVText(record_);
}

// A press stamps the typed text at that point, and does nothing while the cbWord box is unchecked.
void WaveformSave::pictureTemp_MouseDown(double x, double y) {
    if (!dialog_ || !dialog_->cbWord->isChecked()) return;
    dialog_->pictureTemp->drawText(toPixel(x), toPixel(y), dialog_->txtWord->text());
}

void WaveformSave::cmdUndo_Click() {
    if (dialog_ && !dialog_->pictureTemp->undo()) tell(kUndoError);
}

void WaveformSave::cmdReload_Click() {
    // Goes back to the picture taken at opening, whatever was stamped since.
    if (dialog_) dialog_->pictureTemp->setPicture(pictureSave_);
}

void WaveformSave::cmdPrint_Click() {
    if (!dialog_) return;
    runHandler(channel_, host_, kPrintHandler, [this] {
        try {
            dialog_->pictureTemp->print();
        } catch (const Failure& failure) {
            tell(failure.description());
            // Told first, then rethrown so that runHandler gets the failure too.
            throw;
        }
    });
}

void WaveformSave::cmdOK_Click() {
    if (!dialog_) return;
    runHandler(channel_, host_, kOkHandler, [this] {
        const QString chosen = dialogs::saveFileName(dialog_, dialog_->windowTitle(), documentFolder(),
                                                     defaultSaveName(clock_()), saveFilter(PicExt_));
        // Cancelled: the dialog stays open and nothing is written.
        if (chosen.isEmpty() || !dialog_) return;
        // The same names go into the description and to the writer, so the paths it records are
        // those the files are written to.
        const SaveNames names = saveNamesFor(chosen, PicExt_);
        try {
            // The data text stays as it was built, so OK again after a failure writes it again.
            writeWaveformFiles(names, CSVText_,
                               descriptionText(names.picture, names.data, dialog_->txtAuthor->text(),
                                               dialog_->txtDes->text(), record_),
                               *dialog_->pictureTemp, PicType_);
        } catch (const Failure& failure) {
            tell(failure.description());
            throw;
        }
        // Reached once the three files are written; a failure above skips it and leaves the dialog
        // open for another try.
        dialog_->accept();
        host_.repaintHost();
    });
}

void WaveformSave::cmdCancel_Click() {
    if (!dialog_) return;
    dialog_->reject();
    host_.repaintHost();
}

// Sets the code and the extension together: PicType_ selects the format the picture is saved in,
// PicExt_ its file name and the dialog's filter. An index out of range changes neither.
void WaveformSave::opFiletype_Click(int index) {
    if (index < 0 || index >= kPictureTypeCount) return;
    PicType_ = qint16(pictureTypeCode(index));
    PicExt_ = pictureTypeExtension(index);
}

void WaveformSave::resetToDefaults() {
    // Called directly because setChecked below emits no toggled signal when the default option is
    // already checked, and is not reached when the dialog is gone.
    opFiletype_Click(kDefaultPictureType);
    if (!dialog_) return;
    dialog_->opFiletype[kDefaultPictureType]->setChecked(true);
    dialog_->txtAuthor->clear();
    dialog_->txtDes->clear();
    dialog_->txtWord->clear();
    dialog_->cbWord->setChecked(false);
}

void WaveformSave::tell(const QString& text) {
    if (dialog_) dialogs::showMessage(dialog_, dialog_->windowTitle(), text);
}

}  // namespace vq
