#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;

namespace vq {

class DialogHost;

// The about box: the program's picture above a Close button.
class FrmAbout : public QDialog {
public:
    // The area the picture is fitted into, keeping its proportions.
    static constexpr QSize kPictureArea{480, 300};

    // Loads the JPEG at `picturePath`; one that is missing or unreadable
    // leaves the picture area empty, and nothing is said.
    FrmAbout(const QString& picturePath, QWidget* parent = nullptr);

    QLabel* tpAbout = nullptr;
    QPushButton* cmdClose = nullptr;
};

// About > VN: the about box is created when opened, not modal, and
// discarded by its Close button; opened again while it is open, the same
// box comes forward.
class AboutBox {
public:
    explicit AboutBox(DialogHost& host) : host_(host) {}

    void mnbVN_Click();
    // The open box, or nullptr.
    FrmAbout* window() const { return open_; }

private:
    DialogHost& host_;
    QPointer<FrmAbout> open_;
};

}  // namespace vq
