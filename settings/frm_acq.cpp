/*
 * Builds the acquisition dialog from three labelled lists and keeps the average row in step with
 * the chosen mode. Each list takes its entries in the order of the shared lists, so a position in
 * it is the index the settings table stores. A change of mode runs cbMode_Click, and each showing
 * resets the result mark that is read after closing.
 */
#include "settings/frm_acq.h"

#include "language/caption_key.h"
#include "settings/acquisition_settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vq {
namespace {

QComboBox* listOf(const QString& name, const QStringList& entries, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(entries);
    list->setMinimumWidth(120);
    // An entry's words change with the language: the list grows to hold them.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QLabel* labelFor(const QString& name, const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

FrmAcq::FrmAcq(QWidget* parent) : CaptionDialog(WindowId::Acq, parent) {
    cbMode = listOf(QStringLiteral("cbMode"), acquisitionModes(), this);
    cbAverage = listOf(QStringLiteral("cbAverage"), averageCounts(), this);
    cbLength = listOf(QStringLiteral("cbLength"), recordLengths(), this);
    // The lists exist before their labels because each label takes its list as buddy.
    lblMode = captioned(labelFor(QStringLiteral("lblMode"), QStringLiteral("Mode : "), cbMode, this));
    lblAverage =
        captioned(labelFor(QStringLiteral("lblAverage"), QStringLiteral("Average : "), cbAverage, this));
    lblLength = captioned(labelFor(QStringLiteral("lblLength"), QStringLiteral("Length : "), cbLength, this));
    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", this);
    // The button is a child of the dialog but sits in no layout, so if visible it would appear
    // over the top left corner.
    cmdCancel->setVisible(false);
    // The mode list's word, after every control; the table keeps the index.
    captioned(listEntryKey(QStringLiteral("capSample"), 0, {cbMode}));

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(lblMode, 0, 0);
    fields->addWidget(cbMode, 0, 1);
    fields->addWidget(lblAverage, 1, 0);
    fields->addWidget(cbAverage, 1, 1);
    fields->addWidget(lblLength, 2, 0);
    fields->addWidget(cbLength, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The window follows its rows as the average list comes and goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The mode list already stands at entry 0 and the handler runs only when the index changes, so
    // the starting state is set by hand.
    lblAverage->setVisible(false);
    cbAverage->setVisible(false);
    connect(cbMode, &QComboBox::currentIndexChanged, this, [this] { cbMode_Click(); });
}

// Without the reset, a "1" left by an earlier OK would still stand when the next showing ends by
// the close box.
void FrmAcq::showEvent(QShowEvent* event) {
    resultMark_ = QStringLiteral("0");
    CaptionDialog::showEvent(event);
}

void FrmAcq::cbMode_Click() {
    // The entry's text decides, not its index, so renaming the averaging entry must go together
    // with isAverageMode.
    const bool average = isAverageMode(cbMode->currentText());
    lblAverage->setVisible(average);
    cbAverage->setVisible(average);
}

}  // namespace vq
