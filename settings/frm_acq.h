#pragma once

#include "language/caption_dialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vq {

// The acquisition settings dialog: acquisition mode, number of averages and
// record length, each chosen from a list. The average list and its label
// show only while the mode is an averaging one.
class FrmAcq : public CaptionDialog {
public:
    explicit FrmAcq(QWidget* parent = nullptr);

    QLabel* lblMode = nullptr;
    QComboBox* cbMode = nullptr;
    QLabel* lblAverage = nullptr;
    QComboBox* cbAverage = nullptr;
    QLabel* lblLength = nullptr;
    QComboBox* cbLength = nullptr;
    QPushButton* cmdOK = nullptr;
    // Kept out of the layout: the user leaves with OK or the close box.
    QPushButton* cmdCancel = nullptr;

    // "0" from the showing on and after Cancel or the close box, "1" after OK.
    const QString& resultMark() const { return resultMark_; }
    void setResultMark(const QString& mark) { resultMark_ = mark; }

    // Choosing a mode, by the user or the program: the average list and its
    // label show for an averaging mode only.
    void cbMode_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString resultMark_ = QStringLiteral("0");
};

}  // namespace vq
