/*
 * Builds a dialog of time/div options from 2ns to 5s above a row of two closing buttons. Clicking
 * an option only writes its row number to picked.
 */
#include "acquisition/frm_time_div.h"

#include "acquisition/scale_option_grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vq {

FrmTimeDiv::FrmTimeDiv(QWidget* parent) : CaptionDialog(WindowId::TimeDiv, parent) {
    fraTimeDiv = captioned(new QGroupBox(QStringLiteral("Time/Div"), this));
    fraTimeDiv->setObjectName(QStringLiteral("fraTimeDiv"));
    // A column per unit: nanoseconds, microseconds, milliseconds, seconds.
    obTimeDiv =
        scaleOptionGrid(*fraTimeDiv, "obTimeDiv",
                        {"2ns",  "5ns",  "10ns", "20ns",  "50ns",  "100ns", "200ns", "500ns", "1us", "2us",
                         "5us",  "10us", "20us", "50us",  "100us", "200us", "500us", "1ms",   "2ms", "5ms",
                         "10ms", "20ms", "50ms", "100ms", "200ms", "500ms", "1s",    "2s",    "5s"},
                        {0, 8, 17, 26}, [this](int row) { picked = qint16(row); });
    // Rows count on across the units: 0, 8, 17 and 26 are "2ns", "1us", "1ms" and "1s", so a click
    // on "1ms" sets picked to 17.
    for (QRadioButton* option : obTimeDiv) captioned(option);

    // cmdOK and cmdCancel are null until this call fills them, so it has to come before
    // closingRow.
    addClosingButtons(cmdOK, cmdCancel, "Select", "Close", this);

    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraTimeDiv);
    layout->addLayout(buttons);
}

}  // namespace vq
