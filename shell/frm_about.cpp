/*
 * Builds the about box on demand and keeps at most one open. The box deletes itself on closing,
 * and AboutBox watches it through a QPointer that then turns null, so the next click builds a new
 * box and reads the picture again. Captions are applied to a new box before it is shown.
 */
#include "shell/frm_about.h"

#include "handler/dialog_host.h"
#include "platform/failure.h"
#include "platform/picture_file.h"
#include "platform/program_folder.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vq {
namespace {

// Read as any picture is: only a regular file of a bounded size and number of
// pixels, so a FIFO or a bomb in its place cannot hang the window or fill the memory.
QPixmap loadPicture(const QString& path, QSize area) {
    QImage image;
    try {
        image = picture::load(path, picture::kJpg);
    } catch (const Failure&) {
        return {};
    }
    if (image.isNull()) return {};
    // Only shrinks: a 200x100 picture is within 480x300 and stays as it is, while 960x300 is
    // bounded to 480x300, differs from its own size and is scaled to 480x150.
    const QImage fitted = image.size().boundedTo(area) == image.size()
                              ? image
                              : image.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(fitted);
}

}  // namespace

FrmAbout::FrmAbout(const QString& picturePath, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setModal(false);
    // Needed for AboutBox: without it a closed box would only be hidden, and open_ would keep
    // pointing to it.
    setAttribute(Qt::WA_DeleteOnClose);

    tpAbout = new QLabel(this);
    tpAbout->setObjectName(QStringLiteral("tpAbout"));
    tpAbout->setFixedSize(kPictureArea);
    tpAbout->setAlignment(Qt::AlignCenter);
    tpAbout->setPixmap(loadPicture(picturePath, kPictureArea));

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tpAbout);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);
    // Ties the window to the layout's size hint, so the user cannot resize it around the fixed
    // picture area.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QList<QObject*> FrmAbout::captionControls() const {
    return {cmdClose};
}

void AboutBox::mnbVN_Click() {
    if (!open_) {
        open_ = new FrmAbout(programFile(QStringLiteral("about.jpg")), host_.hostWindow());
        if (applyCaptions_) applyCaptions_(*open_);
        // The box is the connection's context, so the connection ends with it; the lambda uses the
        // AboutBox, which must therefore outlive an open box.
        QObject::connect(open_->cmdClose, &QPushButton::clicked, open_, [this] {
            host_.repaintHost();
            open_->close();
        });
    }
    open_->show();
    open_->raise();
    open_->activateWindow();
}

}  // namespace vq
