#include "settings/frm_trig.h"

#include "language/caption_key.h"
#include "link/error_log.h"
#include "platform/dialogs.h"
#include "platform/named_control.h"
#include "settings/command_headers.h"
#include "settings/opening_replies.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vq {
namespace {

constexpr const char* kTrigLabels[] = {
    "Source :", "Mode :", "Slop :", "Coupling :", "Frequency Reject :", "Noise Reject :"};
constexpr const char* kAdvLabels[] = {"Mode :", "Type :", "Event :", "Level :", "Delay :"};
constexpr int kListWidth = 130;

// The entries are fixed and the table stores the index of the one chosen, so
// the list takes no typed text: a key picks an entry, as choosing it does.
QComboBox* list(const char* name, const QStringList& entries) {
    auto* control = named<QComboBox>(name);
    control->addItems(entries);
    // An entry's words change with the language: the list grows to hold them.
    control->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    control->setMinimumWidth(kListWidth);
    return control;
}

}  // namespace

FrmTrig::FrmTrig(SettingsTable& table, QWidget* parent)
    : CaptionDialog(WindowId::Trig, parent), table_(table), choices_(table) {
    buildControls();
    layOut();
}

void FrmTrig::buildControls() {
    for (int k = 0; k < 6; ++k) {
        lblTrig[k] = captioned(named<QLabel>("lblTrig", QString::fromLatin1(kTrigLabels[k])));
        cbTrig[k] = list("cbTrig", trigListEntries()[k]);
        connect(cbTrig[k], &QComboBox::activated, this, [this, k] { cbTrig_Click(k); });
    }
    fmAdv = captioned(named<QGroupBox>("fmAdv", QStringLiteral("Advance")));
    for (int j = 0; j < 5; ++j)
        lblTrigAdv[j] = captioned(named<QLabel>("lblTrigAdv", QString::fromLatin1(kAdvLabels[j])));
    for (int j = 0; j < 2; ++j) {
        cbTrigAdv[j] = list("cbTrigAdv", trigAdvListEntries()[j]);
        connect(cbTrigAdv[j], &QComboBox::activated, this,
                [this, j](int index) { choices_.advListChosen(j, index); });
    }
    // A "," would split the value in two when the setup file is read back.
    static const QRegularExpression noComma(QStringLiteral("[^,]*"));
    for (int j = 0; j < 3; ++j) {
        txtTrigAdv[j] = named<QLineEdit>("txtTrigAdv");
        txtTrigAdv[j]->setValidator(new QRegularExpressionValidator(noComma, txtTrigAdv[j]));
        txtTrigAdv[j]->setMinimumWidth(kListWidth);
        connect(txtTrigAdv[j], &QLineEdit::textChanged, this,
                [this, j](const QString& text) { choices_.advTextChanged(j, text); });
    }
    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", nullptr);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // A setting is never sent without its value: OK waits for one, or for Cancel.
        if (TrigMode() == 2) {
            for (int j = 0; j < 3; ++j) {
                if (!txtTrigAdv[j]->text().trimmed().isEmpty()) continue;
                txtTrigAdv[j]->setFocus();
                dialogs::showMessage(
                    this, windowTitle(),
                    message_(Message::ValueNeeded) + QStringLiteral("\n\n") + lblTrigAdv[j + 2]->text());
                return;
            }
        }
        resultMark_ = QString::number(TrigMode());
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        resultMark_ = QStringLiteral("0");
        reject();
    });

    // The lists' words, after every control so that older caption files still
    // apply whole; the table keeps the entries' indices whatever they read.
    captioned(listEntryKey(QStringLiteral("capLine"), 3, {cbTrig[0]}));
    captioned(listEntryKey(QStringLiteral("capAutoLevel"), 0, {cbTrig[1]}));
    captioned(listEntryKey(QStringLiteral("capAuto"), 1, {cbTrig[1]}));
    captioned(listEntryKey(QStringLiteral("capNormal"), 2, {cbTrig[1]}));
    captioned(listEntryKey(QStringLiteral("capSingle"), 3, {cbTrig[1]}));
    captioned(listEntryKey(QStringLiteral("capOff"), 0, {cbTrig[4], cbTrig[5]}));
    captioned(listEntryKey(QStringLiteral("capOn"), 1, {cbTrig[5]}));
}

void FrmTrig::layOut() {
    auto* lists = new QGridLayout;
    for (int k = 0; k < 6; ++k) {
        lists->addWidget(lblTrig[k], k, 0);
        lists->addWidget(cbTrig[k], k, 1);
        lblTrig[k]->setBuddy(cbTrig[k]);
    }
    lists->setRowStretch(6, 1);

    auto* advance = new QGridLayout(fmAdv);
    for (int j = 0; j < 5; ++j) {
        QWidget* control = j < 2 ? static_cast<QWidget*>(cbTrigAdv[j]) : txtTrigAdv[j - 2];
        advance->addWidget(lblTrigAdv[j], j, 0);
        advance->addWidget(control, j, 1);
        lblTrigAdv[j]->setBuddy(control);
    }
    advance->setRowStretch(5, 1);
    fmAdv->hide();

    auto* top = new QHBoxLayout;
    top->addLayout(lists);
    top->addSpacing(12);
    top->addWidget(fmAdv);

    lblWaiting = waitingMarkLabel(this);
    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel, lblWaiting);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(16, 16, 16, 12);
    window->addLayout(top);
    window->addSpacing(8);
    window->addLayout(buttons);
    // The window takes the size its controls ask for, with the frame and without.
    window->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmTrig::selectTrig(int k, int index) {
    cbTrig[k]->setCurrentIndex(index);
    cbTrig_Click(k);
}

void FrmTrig::selectTrigAdv(int j, int index) {
    cbTrigAdv[j]->setCurrentIndex(index);
    choices_.advListChosen(j, index);
}

void FrmTrig::setTrigAdvText(int j, const QString& text) {
    txtTrigAdv[j]->setText(text);
}

void FrmTrig::cbTrig_Click(int k) {
    // Index and text both go along because the lists are editable: typed text need not match the
    // entry at the current index.
    switch (choices_.listChosen(k, cbTrig[k]->currentIndex(), cbTrig[k]->currentText())) {
        case TrigChoices::Frame::Show:
            fmAdv->show();
            break;
        case TrigChoices::Frame::Hide:
            fmAdv->hide();
            break;
        case TrigChoices::Frame::Keep:
            break;
    }
}

bool FrmTrig::advanceChosen() const {
    // List 1 is the mode; its text is compared, so a typed match counts as well.
    return cbTrig[1]->currentText() == kAdvanceText;
}

void FrmTrig::showEvent(QShowEvent* event) {
    CaptionDialog::showEvent(event);
    // The program's own showing, not a window coming back from being minimised.
    if (!event->spontaneous()) Form_Activate();
}

void FrmTrig::Form_Activate() {
    for (int k = 0; k < 6; ++k) {
        const std::size_t i = std::size_t(k);
        // No instrument reply is given here, so the pick rests on the table: k = 1 reads row 3 of
        // column 8. The entry count is passed along for the list the index will be used on.
        const EntryPick pick = pickEntry(std::nullopt, QString(), table_, TrigCmd.rowOf(i), TrigCmd.column,
                                         int(trigListEntries()[i].size()));
        for (const QString& problem : pick.problems) LogError(kTrigHandler + QStringLiteral(" : ") + problem);
        // Runs the click handler for each list in turn, so choices_ and the frame are brought up
        // to date during loading.
        selectTrig(k, pick.index);
    }
    resultMark_ = QStringLiteral("0");
}

}  // namespace vq
