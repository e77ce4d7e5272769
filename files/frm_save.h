#pragma once

#include "language/caption_dialog.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace vq {

class ImageControl;

// The save dialog `frmSave`: the captured graph to stamp text on, author and
// description, the picture's file type. It holds the controls; opening, the
// buttons and the save live in WaveformSave.
class FrmSave : public CaptionDialog {
    Q_OBJECT
public:
    explicit FrmSave(QWidget* parent = nullptr);

    QScrollArea* fraPicture = nullptr;
    ImageControl* pictureTemp = nullptr;
    QLabel* lblAuthor = nullptr;
    QLineEdit* txtAuthor = nullptr;
    QLabel* lblDes = nullptr;
    QLineEdit* txtDes = nullptr;
    QCheckBox* cbWord = nullptr;
    QLineEdit* txtWord = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdReload = nullptr;
    QPushButton* cmdPrint = nullptr;
    QGroupBox* fraFiletype = nullptr;
    QList<QRadioButton*> opFiletype;  // 0 to 8; only the types offered are shown
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the picture whole, or scrolled within the screen when it is larger.
    void fitPicture();

signals:
    // The window's close box, as opposed to Cancel.
    void closeBoxPressed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace vq
