#pragma once

#include "language/caption_window.h"

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace vq {

class DialogHost;

// The about box: the program's picture above a Close button. Its caption
// and Close come from the caption file's section "About".
class FrmAbout : public QDialog, public CaptionWindow {
public:
    // The area the picture is fitted into, keeping its proportions.
    static constexpr QSize kPictureArea{480, 300};

    // Loads the JPEG at `picturePath`; one that is missing or unreadable
    // leaves the picture area empty, and nothing is said.
    FrmAbout(const QString& picturePath, QWidget* parent = nullptr);

    QLabel* tpAbout = nullptr;
    QPushButton* cmdClose = nullptr;

    QString windowName() const override { return objectName(); }
    QString windowCaption() const override { return windowTitle(); }
    void setWindowCaption(const QString& caption) override { setWindowTitle(caption); }
    QList<QObject*> captionControls() const override;
};

// About > VN: the about box is created when opened, not modal, and
// discarded by its Close button; opened again while it is open, the same
// box comes forward.
class AboutBox {
public:
    explicit AboutBox(DialogHost& host) : host_(host) {}

    void mnbVN_Click();
    // Gives a box just built the captions of the language in use.
    void setCaptions(std::function<void(FrmAbout&)> apply) { applyCaptions_ = std::move(apply); }
    // The open box, or nullptr.
    FrmAbout* window() const { return open_; }

private:
    DialogHost& host_;
    QPointer<FrmAbout> open_;
    std::function<void(FrmAbout&)> applyCaptions_;
};

}  // namespace vq
