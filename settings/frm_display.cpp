/*
 * Builds a dialog for choosing two brightness values and a dot or vector waveform, and keeps the
 * number beside each slide in step with it. A value reaches its label by two paths: the slide's
 * valueChanging signal, and setBrightness, which the constructor also calls for the first display.
 * Both find the label through valueLabelOf. The slides report doubles while callers get whole
 * numbers, so each path rounds with std::lround. Every showing puts the result mark back to "0".
 */
#include "settings/frm_display.h"

#include "platform/slide.h"
#include "settings/display_settings.h"
#include "settings/opening_replies.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace vq {
namespace {

Slide* brightnessSlide(const QString& name, const QString& caption, QWidget* parent) {
    auto* slide = new Slide(Qt::Horizontal, parent);
    slide->setObjectName(name);
    slide->setCaption(caption);
    slide->setRange(kMinBrightness, kMaxBrightness);
    slide->setResolution(1);
    slide->setMinimumWidth(260);
    return slide;
}

QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Room for "100" in any font, so the layout never moves as the value changes.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    return label;
}

QRadioButton* optionButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

FrmDisplay::FrmDisplay(QWidget* parent) : CaptionDialog(WindowId::Display, parent) {
    slideDataBrightness = captioned(
        brightnessSlide(QStringLiteral("slideDataBrightness"), QStringLiteral("Data Brightness : "), this));
    // Not passed through captioned(): its text is a number written by this class, not a caption.
    lblDataBright = valueLabel(QStringLiteral("lblDataBright"), this);
    slideGraticuleBrightness = captioned(brightnessSlide(QStringLiteral("slideGraticuleBrightness"),
                                                         QStringLiteral("Graticule Brightness : "), this));
    lblGraticuleBright = valueLabel(QStringLiteral("lblGraticuleBright"), this);
    fraWaveForm = captioned(new QGroupBox(QStringLiteral("WaveForm"), this));
    fraWaveForm->setObjectName(QStringLiteral("fraWaveForm"));
    obVector = captioned(optionButton(QStringLiteral("obVector"), QStringLiteral("Vector"), fraWaveForm));
    obDot = captioned(optionButton(QStringLiteral("obDot"), QStringLiteral("Dot"), fraWaveForm));
    // Sets cmdOK and cmdCancel, which are null until here, so it must run before closingRow places
    // them.
    addClosingButtons(cmdOK, cmdCancel, "OK", "cancel", this);

    auto* slides = new QGridLayout;
    slides->setHorizontalSpacing(10);
    slides->setVerticalSpacing(8);
    slides->addWidget(slideDataBrightness, 0, 0);
    slides->addWidget(lblDataBright, 0, 1, Qt::AlignBottom);
    slides->addWidget(slideGraticuleBrightness, 1, 0);
    slides->addWidget(lblGraticuleBright, 1, 1, Qt::AlignBottom);
    slides->setColumnStretch(0, 1);
    auto* options = new QHBoxLayout(fraWaveForm);
    options->addWidget(obVector);
    options->addWidget(obDot);
    options->addStretch(1);
    lblWaiting = waitingMarkLabel(this);
    QHBoxLayout* buttons = closingRow(cmdOK, cmdCancel, lblWaiting);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addLayout(slides);
    layout->addWidget(fraWaveForm);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Radio buttons with the same parent exclude each other, so one option is selected from the
    // start and checking obDot later clears this one.
    obVector->setChecked(true);
    // Runs after both labels are created, because valueLabelOf dereferences them.
    for (Slide* slide : {slideDataBrightness, slideGraticuleBrightness}) {
        connect(slide, &Slide::valueChanging, this, [this, slide](double value) {
            valueLabelOf(*slide).setText(QString::number(std::lround(value)));
        });
        setBrightness(*slide, int(std::lround(slide->value())));
    }
}

void FrmDisplay::setBrightness(Slide& slide, int value) {
    // The label is written from what the slide holds after the call, not from the requested value,
    // so the two agree even if the slide adjusts it.
    slide.setValue(value);
    valueLabelOf(slide).setText(QString::number(brightness(slide)));
}

// Halves round away from zero: 41.4 gives 41 and 41.5 gives 42, the same number the label shows.
int FrmDisplay::brightness(const Slide& slide) const {
    return int(std::lround(slide.value()));
}

void FrmDisplay::showEvent(QShowEvent* event) {
    // Clears the result of an earlier showing, so an old "1" cannot pass for this one's.
    resultMark_ = QStringLiteral("0");
    CaptionDialog::showEvent(event);
}

// Any slide other than the graticule one gets the data label; a third slide would need its own
// case.
QLabel& FrmDisplay::valueLabelOf(const Slide& slide) const {
    return &slide == slideGraticuleBrightness ? *lblGraticuleBright : *lblDataBright;
}

}  // namespace vq
