#pragma once

#include "language/caption_dialog.h"
#include "link/line_settings.h"

#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vq {

// An entry of the port box: what its list shows and the text it puts in the box.
struct PortChoice {
    QString shown;
    QString text;
    bool operator==(const PortChoice&) const = default;
};

// The serial settings dialog: five combo boxes that also take typed text,
// and a hint that the port may be a network port.
class FrmRS232 : public CaptionDialog {
public:
    // The boxes of cbRS232 and their labels lblRS232, by index.
    enum Box { kBaud = 0, kDataBits, kStopBits, kParity, kPort, kBoxes };

    explicit FrmRS232(QWidget* parent = nullptr);

    QGroupBox* fraRS232 = nullptr;
    QList<QLabel*> lblRS232;
    QList<QComboBox*> cbRS232;
    // Under the port box: the two forms of a network port, one a line.
    QList<QLabel*> lblPortHint;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The texts of the five boxes, as shown.
    SerialSettings texts() const;
    void showTexts(const SerialSettings& texts);
    // The port box's list: "1", "2" and the ports this machine has.
    void offerPorts(const QList<PortChoice>& choices);
};

}  // namespace vq
