#include "link_windows/frm_rs232.h"

#include "language/caption_key.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vq {
namespace {

struct BoxDesign {
    const char* label;
    QStringList choices;
};

const BoxDesign kDesign[FrmRS232::kBoxes] = {
    {"Baud Rate:", {"300", "1200", "2400", "4800", "9600", "19200"}},
    {"Data Bit:", {"7", "8"}},
    {"Stop Bit:", {"1", "2"}},
    {"Parity:", {"None", "Odd", "Even"}},
    {"Com Port   :", {"1", "2"}},
};

const char* const kPortHints[] = {
    "Or a network port: rfc2217://HOST:PORT (this program sets the line)",
    "or tcp://HOST:PORT (raw bytes; the server sets the line)",
};

const SerialSettings kInitialTexts{QStringLiteral("19200"), QStringLiteral("8"), QStringLiteral("1"),
                                   QStringLiteral("None"), QStringLiteral("2")};

// The stored text each box shows, by index.
constexpr QString SerialSettings::*kField[FrmRS232::kBoxes] = {
    &SerialSettings::baudRate, &SerialSettings::dataBits, &SerialSettings::stopBits, &SerialSettings::parity,
    &SerialSettings::port};

// Shows `text` in the box, with the list entry that gives it current so the
// arrow keys move on from there. An entry shows its own words (a parity in
// the user's language); the port box shows the device it names.
void showText(QComboBox& box, const QString& text, bool entryWords) {
    const int entry = box.findData(text);
    box.setCurrentIndex(entry);
    box.setEditText(entryWords && entry >= 0 ? box.itemText(entry) : text);
}

// The text a box stores: an entry's own text for its words, else as typed.
QString storedText(const QComboBox& box) {
    const QString shown = box.currentText();
    const int entry = box.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return entry >= 0 ? box.itemData(entry).toString() : shown;
}

}  // namespace

FrmRS232::FrmRS232(QWidget* parent) : CaptionDialog(WindowId::RS232, parent) {
    fraRS232 = captioned(new QGroupBox(QStringLiteral("Serial Setup"), this));
    fraRS232->setObjectName(QStringLiteral("fraRS232"));
    auto* grid = new QGridLayout(fraRS232);
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < kBoxes; ++i) {
        auto* label = captioned(new QLabel(QString::fromLatin1(kDesign[i].label), fraRS232));
        label->setObjectName(QStringLiteral("lblRS232"));
        auto* box = new QComboBox(fraRS232);
        box->setObjectName(QStringLiteral("cbRS232"));
        box->setEditable(true);
        // A typed text is the box's value, never a new entry of its list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Typed text stays as typed: "2" in the baud box must not become "2400".
        box->setCompleter(nullptr);
        box->setMinimumContentsLength(i == kPort ? 16 : 8);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        for (const QString& choice : kDesign[i].choices) box->addItem(choice, choice);
        // A chosen port puts its device in the box, not the description shown in the list.
        if (i == kPort)
            connect(box, &QComboBox::activated, box, [box](int index) {
                if (index >= 0) box->setEditText(box->itemData(index).toString());
            });
        label->setBuddy(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        lblRS232.append(label);
        cbRS232.append(box);
    }
    // The hint is as wide as the boxes may grow, so a network address shows whole as it is typed.
    grid->setRowMinimumHeight(kBoxes, fraRS232->fontMetrics().height() / 2);
    for (const char* text : kPortHints) {
        auto* hint = captioned(new QLabel(QString::fromLatin1(text), fraRS232));
        hint->setObjectName(QStringLiteral("lblPortHint"));
        grid->addWidget(hint, grid->rowCount(), 0, 1, 2);
        lblPortHint.append(hint);
    }
    grid->setColumnStretch(1, 1);

    addClosingButtons(cmdOK, cmdCancel, "OK", "Cancel", this);
    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRS232);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The parity words, after every control; the setup stores them in English.
    captioned(listEntryKey(QStringLiteral("capNone"), 0, {cbRS232[kParity]}));
    captioned(listEntryKey(QStringLiteral("capOdd"), 1, {cbRS232[kParity]}));
    captioned(listEntryKey(QStringLiteral("capEven"), 2, {cbRS232[kParity]}));
    showTexts(kInitialTexts);
}

SerialSettings FrmRS232::texts() const {
    SerialSettings texts;
    for (int i = 0; i < kBoxes; ++i) texts.*kField[i] = storedText(*cbRS232[i]);
    return texts;
}

void FrmRS232::showTexts(const SerialSettings& texts) {
    for (int i = 0; i < kBoxes; ++i) showText(*cbRS232[i], texts.*kField[i], i != kPort);
}

void FrmRS232::offerPorts(const QList<PortChoice>& choices) {
    QComboBox& box = *cbRS232[kPort];
    const QString text = box.currentText();
    box.clear();
    for (const PortChoice& choice : choices) box.addItem(choice.shown, choice.text);
    showText(box, text, false);
    // The list is as wide as its longest entry; the box itself stays narrow.
    box.view()->setMinimumWidth(std::max(box.width(), box.view()->sizeHintForColumn(0) + 24));
}

}  // namespace vq
