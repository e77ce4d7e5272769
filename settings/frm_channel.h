#pragma once

#include "language/caption_dialog.h"

#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vq {

// The channel settings dialog `frmChannel`: display, invert and bandwidth
// limit, coupling and probe of one channel. It holds the controls; the
// opening sequence and OK live in ChannelSettings.
class FrmChannel : public CaptionDialog {
public:
    explicit FrmChannel(QWidget* parent = nullptr);

    // The settings-table column the dialog edits (9 or 10), set by the opener.
    qint16 ChanColumn = 9;
    // "1" once OK was pressed, "0" from each activation on.
    QString resultMark = QStringLiteral("0");

    QList<QCheckBox*> cbCh;  // 0 "Display On", 1 "Invert On", 2 "BW Limit On"
    QGroupBox* fraCoupling = nullptr;
    QList<QRadioButton*> obCoupling;  // 0 AC, 1 DC, 2 GND
    QGroupBox* fraProbe = nullptr;
    QList<QRadioButton*> obProbe;  // 0 x1, 1 x10, 2 x100
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // "Waiting" while the instrument's values are awaited.
    QLabel* lblWaiting = nullptr;

    // The index of the selected option of a group, -1 when none is.
    static int selectedIndex(const QList<QRadioButton*>& group);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vq
