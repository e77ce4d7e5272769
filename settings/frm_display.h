#pragma once

#include "language/caption_dialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vq {

class Slide;

// The display settings dialog: waveform and graticule brightness on two
// slides, each with a label showing its value, and the waveform drawn as
// dots or vectors.
class FrmDisplay : public CaptionDialog {
public:
    explicit FrmDisplay(QWidget* parent = nullptr);

    Slide* slideDataBrightness = nullptr;
    QLabel* lblDataBright = nullptr;
    Slide* slideGraticuleBrightness = nullptr;
    QLabel* lblGraticuleBright = nullptr;
    QGroupBox* fraWaveForm = nullptr;
    QRadioButton* obVector = nullptr;
    QRadioButton* obDot = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // "Waiting" while the instrument's values are awaited.
    QLabel* lblWaiting = nullptr;

    // "0" from the showing on and after cancel or the close box, "1" after OK.
    const QString& resultMark() const { return resultMark_; }
    void setResultMark(const QString& mark) { resultMark_ = mark; }

    // Puts a slide at a value from the program; its label follows.
    void setBrightness(Slide& slide, int value);
    int brightness(const Slide& slide) const;
    // The label that shows a slide's value.
    QLabel& valueLabelOf(const Slide& slide) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString resultMark_ = QStringLiteral("0");
};

}  // namespace vq
