#include "acquisition/front_panel.h"

#include "link/scale_tables.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/named_control.h"
#include "platform/program_style.h"
#include "platform/slide.h"
#include "platform/text_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vq {
namespace {

void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(widget.foregroundRole(), color);
    widget.setPalette(palette);
}

// The scale readouts look like an instrument's display windows.
QLabel* scaleReadout(const char* name, const char* caption) {
    auto* readout = namedWithCaption<QLabel>(name, caption);
    readout->setAlignment(Qt::AlignCenter);
    readout->setFrameShape(QFrame::Panel);
    readout->setFrameShadow(QFrame::Sunken);
    readout->setMinimumWidth(110);
    readout->setMargin(2);
    readout->setAutoFillBackground(true);
    // The sunken frame is shaded from the display's own dark green.
    const QColor display(0x10, 0x18, 0x10);
    QPalette palette = readout->palette();
    palette.setColor(readout->backgroundRole(), display);
    palette.setColor(QPalette::Light, display.lighter(115));
    palette.setColor(QPalette::Midlight, display.lighter(107));
    palette.setColor(QPalette::Dark, display.darker(150));
    palette.setColor(QPalette::Shadow, display.darker(300));
    palette.setColor(readout->foregroundRole(), QColor(0x7c, 0xfc, 0x7c));
    readout->setPalette(palette);
    setBold(*readout);
    return readout;
}

// A knob has a step for every row of its scale table.
Knob* knob(const char* name, Scale scale) {
    auto* control = named<Knob>(name);
    control->setMaximum(scaleRows(scale) - 1);
    return control;
}

Slide* slide(const char* name, const char* caption, double minimum, double maximum) {
    auto* control = named<Slide>(name, Qt::Horizontal);
    control->setRange(minimum, maximum);
    control->setCaption(QString::fromLatin1(caption));
    return control;
}

}  // namespace

void FrontPanel::buildFrontPanel() {
    graphDSO = named<Graph>("graphDSO");
    // The screen is the one control that gives up room on a small display;
    // its floor leaves slack for fonts taller than the ones shipped (a CJK
    // fallback or a larger monospace face can add a few pixels per row).
    graphDSO->setMinimumSize(320, 160);
    graphDSO->setCursorPosition(1, 5, 5);
    graphDSO->setCursorPosition(2, 5, 5);
    graphDSO->setAxisVisible(Graph::Axis::Y2, false);
    txtMsg = named<TextBox>("txtMsg");
    txtMsg->setFixedHeight(txtMsg->sizeHint().height());  // four whole rows

    cmdStart = namedWithCaption<QPushButton>("cmdStart", "&Connect");
    spConnect = named<Indicator>("spConnect");
    lblConnect = namedWithCaption<QLabel>("lblConnect", "");
    lblTest = namedWithCaption<QLabel>("lblTest", "Waiting");
    setTextColor(*lblTest, QColor(0xb3, 0x6b, 0x00));
    setBold(*lblTest);
    // Above the message box, as wide as the column, so a long detail never
    // widens the window; its row stays while it is hidden, so nothing jumps.
    QSizePolicy waitingPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    waitingPolicy.setRetainSizeWhenHidden(true);
    lblTest->setSizePolicy(waitingPolicy);
    lblTest->hide();
    cmdRunStop = namedWithCaption<QPushButton>("cmdRunStop", "St&op");

    knobChan1 = knob("knobChan1", Scale::Chan1);
    knobChan2 = knob("knobChan2", Scale::Chan2);
    knobTime = knob("knobTime", Scale::Time);
    lblChan1 = scaleReadout("lblChan1", "Null");
    lblChan2 = scaleReadout("lblChan2", "Null");
    lblTime = scaleReadout("lblTime", "Not Initialized");

    slideCH1 = slide("slideCH1", "Channel One Position : 0.00 V", -4, 4);
    slideCH2 = slide("slideCH2", "Channel Two Position : 0.00 V", -4, 4);
    slideTime = slide("slideTime", "Time Position : 0.00 Div", -5, 5);
    slideTrig = slide("slideTrig", "Trigger Level : 0.00 V", -12, 12);

    cbCh1 = namedWithCaption<QCheckBox>("cbCh1", "C&H1");
    cbCh1->setChecked(true);
    cbCh2 = namedWithCaption<QCheckBox>("cbCh2", "CH2");
    cbMath = named<QComboBox>("cbMath");
    cbMath->addItems(
        {QStringLiteral("1+2"), QStringLiteral("1-2"), QStringLiteral("2-1"), QStringLiteral("Off")});
    cbMath->setCurrentIndex(-1);

    opOff = namedWithCaption<QRadioButton>("opOff", "Off");
    opOff->setChecked(true);
    opVoltage = namedWithCaption<QRadioButton>("opVoltage", "V");
    opTime = namedWithCaption<QRadioButton>("opTime", "T");
    cbCurChan = named<QComboBox>("cbCurChan");
    cbCurChan->addItems({QStringLiteral("1"), QStringLiteral("2")});
}

QList<QWidget*> FrontPanel::frontPanelControls() const {
    return {graphDSO,  txtMsg,   cmdStart, spConnect, lblConnect, lblTest,   cmdRunStop, knobChan1,
            knobChan2, knobTime, lblChan1, lblChan2,  lblTime,    slideCH1,  slideCH2,   slideTime,
            slideTrig, cbCh1,    cbCh2,    cbMath,    opOff,      opVoltage, opTime,     cbCurChan};
}

}  // namespace vq
