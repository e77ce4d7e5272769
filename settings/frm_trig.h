#pragma once

#include "language/caption_dialog.h"
#include "language/localisation.h"
#include "settings/trigger_choices.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vq {

// The trigger settings dialog: six trigger lists and the "Advance" frame.
// Every choice goes straight into the settings table; OK leaves the result
// mark at TrigMode ("1", or "2" with the advanced trigger), Cancel at "0".
// With the advanced trigger, OK is refused while one of its texts is empty.
class FrmTrig : public CaptionDialog {
public:
    explicit FrmTrig(SettingsTable& table, QWidget* parent = nullptr);

    std::array<QLabel*, 6> lblTrig{};
    std::array<QComboBox*, 6> cbTrig{};
    QGroupBox* fmAdv = nullptr;
    std::array<QLabel*, 5> lblTrigAdv{};
    std::array<QComboBox*, 2> cbTrigAdv{};
    std::array<QLineEdit*, 3> txtTrigAdv{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // "Waiting" while the instrument's values are awaited.
    QLabel* lblWaiting = nullptr;

    // The program selects an entry or sets a text; it is handled as the user's choice.
    void selectTrig(int k, int index);
    void selectTrigAdv(int j, int index);
    void setTrigAdvText(int j, const QString& text);
    // An entry of cbTrig(k) chosen: TrigMode, the Advance frame and the table follow.
    void cbTrig_Click(int k);

    // Whether the Mode list reads "Advance".
    bool advanceChosen() const;
    // The texts OK's refusal of an empty advanced setting is told in.
    void setMessages(MessageText message) { message_ = std::move(message); }
    qint16 TrigMode() const { return choices_.TrigMode(); }
    QString resultMark() const { return resultMark_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void layOut();
    // Each showing fills the lists from the table again and clears the result.
    void Form_Activate();

    const SettingsTable& table_;
    TrigChoices choices_;
    QString resultMark_ = QStringLiteral("0");
    MessageText message_ = builtInMessageText();
};

}  // namespace vq
