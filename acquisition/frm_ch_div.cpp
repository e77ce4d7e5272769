/*
 * Builds a dialog of volts/div options with Select and Close buttons. Clicking an option only
 * writes its row number to picked, and titleFor makes the title from a caption that a translation
 * can replace.
 */
#include "acquisition/frm_ch_div.h"

#include "acquisition/scale_option_grid.h"
#include "language/caption_key.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vq {

FrmChDiv::FrmChDiv(QWidget* parent) : CaptionDialog(WindowId::ChDiv, parent) {
    fraVoltDiv = captioned(new QGroupBox(QStringLiteral("Volt/Div"), this));
    fraVoltDiv->setObjectName(QStringLiteral("fraVoltDiv"));
    // Columns of millivolts and volts, each row of the knob's table once.
    opVDiv =
        scaleOptionGrid(*fraVoltDiv, "opVDiv",
                        {"2mV", "5mV", "10mV", "20mV", "50mV", "100mV", "200mV", "500mV", "1V", "2V", "5V"},
                        {0, 4, 8}, [this](int row) { picked = qint16(row); });
    // An option's place in the list is its row, so "50mV" sets picked to 4; the 0, 4 and 8 above
    // are the rows of "2mV", "50mV" and "1V".
    for (QRadioButton* option : opVDiv) captioned(option);

    cmdSelect = captioned(new QPushButton(QStringLiteral("Select"), this));
    cmdSelect->setDefault(true);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = captioned(new QPushButton(QStringLiteral("Close"), this));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    capTitle =
        captioned(new CaptionKey(QStringLiteral("capTitle"), QStringLiteral("Channel %1 Volts/Div"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraVoltDiv);
    layout->addLayout(buttons);
}

// Works on a copy, because replace changes a string in place and the caption must keep its "%1"
// for the next opening. With the caption set above, tag "2" gives "Channel 2 Volts/Div".
QString FrmChDiv::titleFor(const QString& tag) const {
    // A translation without "%1" is its whole title.
    return QString(capTitle->text()).replace(QStringLiteral("%1"), tag);
}

}  // namespace vq
