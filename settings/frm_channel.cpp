/*
 * Builds the one dialog that serves both channels: three check boxes, a coupling group and a probe
 * group. The order of the controls is their meaning, since ChannelSettings turns positions into
 * table values and instrument replies back into positions. Each showing resets the result mark.
 */
#include "settings/frm_channel.h"

#include "settings/opening_replies.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vq {
namespace {

// Radio buttons with the same parent exclude each other, so a frame of its own keeps each group's
// choice independent. All options of a group share one object name; only the list position tells
// them apart.
QList<QRadioButton*> optionGroup(QGroupBox* frame, const char* name, const QStringList& captions) {
    QList<QRadioButton*> group;
    auto* layout = new QVBoxLayout(frame);
    for (const QString& caption : captions) {
        auto* option = new QRadioButton(caption, frame);
        option->setObjectName(QString::fromLatin1(name));
        layout->addWidget(option);
        group.append(option);
    }
    layout->addStretch(1);
    return group;
}

}  // namespace

FrmChannel::FrmChannel(QWidget* parent) : CaptionDialog(WindowId::Channel, parent) {
    auto* checks = new QVBoxLayout;
    // Same order as the first three channel headers: display, invert, bandwidth limit.
    for (const char* caption : {"Display On", "Invert On", "BW Limit On"}) {
        auto* box = captioned(new QCheckBox(QString::fromLatin1(caption), this));
        box->setObjectName(QStringLiteral("cbCh"));
        checks->addWidget(box);
        cbCh.append(box);
    }
    checks->addStretch(1);

    fraCoupling = captioned(new QGroupBox(QStringLiteral("Coupling"), this));
    fraCoupling->setObjectName(QStringLiteral("fraCoupling"));
    obCoupling = optionGroup(fraCoupling, "obCoupling", {"AC", "DC", "GND"});
    for (QRadioButton* option : obCoupling) captioned(option);

    fraProbe = captioned(new QGroupBox(QStringLiteral("Probe"), this));
    fraProbe->setObjectName(QStringLiteral("fraProbe"));
    // The position is stored, not the factor: "10" is option 1 and goes into the table as "1".
    obProbe = optionGroup(fraProbe, "obProbe", {"1", "10", "100"});
    for (QRadioButton* option : obProbe) captioned(option);

    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", this);

    auto* settings = new QHBoxLayout;
    settings->addLayout(checks);
    settings->addSpacing(12);
    settings->addWidget(fraCoupling);
    settings->addWidget(fraProbe);
    lblWaiting = waitingMarkLabel(this);
    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel, lblWaiting);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

// Gives -1 while no option is checked, as before any reply was shown; cmdOK_Click then leaves the
// table's cell alone.
int FrmChannel::selectedIndex(const QList<QRadioButton*>& group) {
    for (int i = 0; i < group.size(); ++i)
        if (group[i]->isChecked()) return i;
    return -1;
}

void FrmChannel::showEvent(QShowEvent* event) {
    resultMark = QStringLiteral("0");
    CaptionDialog::showEvent(event);
}

}  // namespace vq
