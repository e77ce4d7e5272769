/*
 * Builds the save dialog and sizes it around the captured picture. The constructor creates the
 * controls, then the layouts that place them. fitPicture works from the size pictureTemp has at
 * that moment, so it belongs after the picture is set. closeEvent reports the close box through a
 * signal before the base class handles the event.
 */
#include "files/frm_save.h"

#include "files/waveform_files.h"
#include "platform/image_control.h"
#include "platform/named_control.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vq {
namespace {

// Room the controls below the picture and the window frame take on the screen.
constexpr int kRoomBelowPicture = 260;
constexpr int kRoomBesidePicture = 60;

}  // namespace

FrmSave::FrmSave(QWidget* parent) : CaptionDialog(WindowId::Save, parent) {
    pictureTemp = named<ImageControl>("pictureTemp");
    fraPicture = named<QScrollArea>("fraPicture");
    // The scroll area takes ownership of the picture control and leaves it at its own size, since
    // widgetResizable stays off; fitPicture depends on that size.
    fraPicture->setWidget(pictureTemp);
    fraPicture->setAlignment(Qt::AlignCenter);

    lblAuthor = captioned(named<QLabel>("lblAuthor", QStringLiteral("Author :")));
    txtAuthor = named<QLineEdit>("txtAuthor");
    lblDes = captioned(named<QLabel>("lblDes", QStringLiteral("Description :")));
    txtDes = named<QLineEdit>("txtDes");
    cbWord = captioned(named<QCheckBox>("cbWord", QStringLiteral("Text Input")));
    txtWord = named<QLineEdit>("txtWord");
    cmdUndo = captioned(named<QPushButton>("cmdUndo", QStringLiteral("Undo")));
    cmdReload = captioned(named<QPushButton>("cmdReload", QStringLiteral("Erase All")));
    cmdPrint = captioned(named<QPushButton>("cmdPrint", QStringLiteral("print")));

    fraFiletype = captioned(named<QGroupBox>("fraFiletype", QStringLiteral("File format")));
    auto* types = new QHBoxLayout(fraFiletype);
    // Each file type gets a button, and those not offered are only hidden. A button's index in
    // opFiletype thus stays its type number, as the default below needs.
    for (int i = 0; i < kPictureTypeCount; ++i) {
        auto* option = captioned(named<QRadioButton>("opFiletype", pictureTypeExtension(i), fraFiletype));
        option->setVisible(pictureTypeOffered(i));
        types->addWidget(option);
        opFiletype.append(option);
    }
    opFiletype[kDefaultPictureType]->setChecked(true);

    // Enter saves; Undo, the first button in the window, must not take it.
    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", nullptr);

    auto* texts = new QGridLayout;
    texts->addWidget(lblAuthor, 0, 0);
    texts->addWidget(txtAuthor, 0, 1);
    texts->addWidget(lblDes, 1, 0);
    texts->addWidget(txtDes, 1, 1);
    texts->addWidget(cbWord, 2, 0);
    texts->addWidget(txtWord, 2, 1);
    texts->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(fraFiletype);
    auto* edits = new QHBoxLayout;
    edits->addWidget(cmdUndo);
    edits->addWidget(cmdReload);
    edits->addWidget(cmdPrint);
    edits->addStretch(1);
    right->addLayout(edits);
    right->addStretch(1);

    auto* fields = new QHBoxLayout;
    fields->addLayout(texts, 1);
    fields->addSpacing(12);
    fields->addLayout(right);

    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPicture, 1);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void FrmSave::fitPicture() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without a screen the picture's own size is the room, so nothing is cut.
    const QSize room = screen
                           ? screen->availableGeometry().size() - QSize(kRoomBesidePicture, kRoomBelowPicture)
                           : pictureTemp->size();
    const int frame = 2 * fraPicture->frameWidth();
    // With 1366 x 768 available the room is 1306 x 508, and a 1600 x 400 picture gets 1306 x 400.
    // The floor of 1 x 1 keeps the size positive on a screen smaller than the reserved room.
    QSize shown = pictureTemp->size().boundedTo(room.expandedTo(QSize(1, 1)));
    // Scroll bars take room of their own when the picture does not fit.
    if (shown.width() < pictureTemp->width())
        shown.rheight() += fraPicture->horizontalScrollBar()->sizeHint().height();
    if (shown.height() < pictureTemp->height())
        shown.rwidth() += fraPicture->verticalScrollBar()->sizeHint().width();
    // frame is both edges together; without it the viewport would fall short by that much and
    // scroll bars would appear for a picture that fits.
    fraPicture->setMinimumSize(shown + QSize(frame, frame));
    adjustSize();
}

void FrmSave::closeEvent(QCloseEvent* event) {
    // A close event that comes while the window is hidden passes without the signal.
    if (isVisible()) emit closeBoxPressed();
    CaptionDialog::closeEvent(event);
}

}  // namespace vq
