#include "shell/main_controls.h"

#include "language/caption_key.h"

#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/named_control.h"
#include "platform/slide.h"
#include "platform/text_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vq {
namespace {

QPushButton* button(const char* name, const char* caption) {
    return named<QPushButton>(name, QString::fromLatin1(caption));
}

QLabel* label(const char* name, const char* caption) {
    return named<QLabel>(name, QString::fromLatin1(caption));
}

// Emphasis is the widget's own font and palette, not a style sheet: one
// styled widget puts the whole window under the style sheet engine, which
// costs start-up time and memory on every control.
void setBold(QWidget* widget) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

// The scale readouts look like an instrument's display windows.
QLabel* scaleReadout(const char* name, const char* caption) {
    QLabel* readout = label(name, caption);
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
    setBold(readout);
    return readout;
}

Knob* knob(const char* name, int maximum) {
    auto* control = named<Knob>(name);
    control->setMaximum(maximum);
    return control;
}

Slide* slide(const char* name, const char* caption, double minimum, double maximum) {
    auto* control = named<Slide>(name, Qt::Horizontal);
    control->setRange(minimum, maximum);
    control->setCaption(QString::fromLatin1(caption));
    return control;
}

}  // namespace

void MainControls::build(QWidget* central) {
    graphDSO = named<Graph>("graphDSO");
    // The screen is the one control that gives up room on a small display;
    // its floor leaves slack for fonts taller than the ones shipped (a CJK
    // fallback or a larger monospace face can add a few pixels per row).
    graphDSO->setMinimumSize(320, 160);
    txtMsg = named<TextBox>("txtMsg");
    txtMsg->setFixedHeight(txtMsg->sizeHint().height());  // four whole rows

    cmdStart = button("cmdStart", "&Connect");
    spConnect = named<Indicator>("spConnect");
    lblConnect = label("lblConnect", "");
    lblTest = label("lblTest", "Waiting");
    setTextColor(lblTest, QColor(0xb3, 0x6b, 0x00));
    setBold(lblTest);
    // Above the message box, as wide as the column, so a long detail never
    // widens the window; its row stays while it is hidden, so nothing jumps.
    QSizePolicy waitingPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    waitingPolicy.setRetainSizeWhenHidden(true);
    lblTest->setSizePolicy(waitingPolicy);
    lblTest->hide();
    barBusy = named<QProgressBar>("barBusy");
    barBusy->setFormat(QStringLiteral("%v / %m"));
    barBusy->setMaximumWidth(160);
    cmdBusyCancel = button("cmdBusyCancel", "Cancel");
    // Their row stays while they are hidden, so showing them moves nothing.
    for (QWidget* busy : {static_cast<QWidget*>(barBusy), static_cast<QWidget*>(cmdBusyCancel)}) {
        QSizePolicy policy = busy->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        busy->setSizePolicy(policy);
        busy->hide();
    }
    cmdRunStop = button("cmdRunStop", "St&op");
    cmdLock = named<LockSwitch>("cmdLock");
    cmdClose = button("cmdClose", "Close");

    const char* knobTitles[] = {"CH1", "CH2", "Horizontal"};
    for (const char* title : knobTitles) {
        QLabel* caption = label("lblKnob", title);
        caption->setAlignment(Qt::AlignCenter);
        setBold(caption);
        lblKnob.append(caption);
    }
    knobChan1 = knob("knobChan1", 10);
    knobChan2 = knob("knobChan2", 10);
    knobTime = knob("knobTime", 28);
    for (int i = 0; i < 2; ++i) {
        QLabel* caption = label("lblVoltsDiv", "Volts/Div");
        caption->setAlignment(Qt::AlignCenter);
        lblVoltsDiv.append(caption);
    }
    lblSecDiv = label("lblSecDiv", "SEC/Div");
    lblSecDiv->setAlignment(Qt::AlignCenter);
    lblChan1 = scaleReadout("lblChan1", "Null");
    lblChan2 = scaleReadout("lblChan2", "Null");
    lblTime = scaleReadout("lblTime", "Not Initialized");
    cmdChannel1 = button("cmdChannel1", "Cha&nnel One");
    cmdChannel2 = button("cmdChannel2", "Channel T&wo");
    cmdTime = button("cmdTime", "Time");

    slideCH1 = slide("slideCH1", "Channel One Position : 0.00 V", -4, 4);
    slideCH2 = slide("slideCH2", "Channel Two Position : 0.00 V", -4, 4);
    slideTime = slide("slideTime", "Time Position : 0.00 Div", -5, 5);
    slideTrig = slide("slideTrig", "Trigger Level : 0.00 V", -12, 12);

    fraChannel = named<QGroupBox>("fraChannel", QStringLiteral("Channel Display"));
    cbCh1 = named<QCheckBox>("cbCh1", QStringLiteral("C&H1"));
    cbCh1->setChecked(true);
    cbCh2 = named<QCheckBox>("cbCh2", QStringLiteral("CH2"));
    lblMath = label("lblMath", "Math :");
    cbMath = named<QComboBox>("cbMath");
    cbMath->addItems(
        {QStringLiteral("1+2"), QStringLiteral("1-2"), QStringLiteral("2-1"), QStringLiteral("Off")});
    cbMath->setCurrentIndex(-1);

    fraCursor = named<QGroupBox>("fraCursor", QStringLiteral("Cursor "));
    opOff = named<QRadioButton>("opOff", QStringLiteral("Off"));
    opOff->setChecked(true);
    opVoltage = named<QRadioButton>("opVoltage", QStringLiteral("V"));
    opTime = named<QRadioButton>("opTime", QStringLiteral("T"));
    lblSource = label("lblSource", "Source :");
    cbCurChan = named<QComboBox>("cbCurChan");
    cbCurChan->addItems({QStringLiteral("1"), QStringLiteral("2")});

    fraSetup = named<QGroupBox>("fraSetup", QStringLiteral("Setup"));
    cmdCh1 = button("cmdCh1", "Channel &1");
    cmdCh2 = button("cmdCh2", "Channel &2");
    cmdTrig = button("cmdTrig", "Tr&igger");
    cmdAcq = button("cmdAcq", "Ac&quire");
    cmdDisplay = button("cmdDisplay", "Displa&y");
    cmdAutoset = button("cmdAutoset", "A&utoset");

    fraMeasure = named<QGroupBox>("fraMeasure", QStringLiteral("Measurements"));
    cmdVMeasure = button("cmdVMeasure", "&Measure");
    for (int i = 0; i < 16; ++i) {
        QLabel* readout = label("lblMeasure", "");
        readout->setFont(QFont(QStringLiteral("Monospace"), 8));
        // Readings are the instrument's text as received, never markup.
        readout->setTextFormat(Qt::PlainText);
        lblMeasure.append(readout);
    }

    cmdSave = button("cmdSave", "Sa&ve");
    cmdLoad = button("cmdLoad", "Loa&d");
    cmdRemove = button("cmdRemove", "R&emove");
    cmdPrint = button("cmdPrint", "&Print");
    cmdGraph = button("cmdGraph", "&Graph");

    lblDSOCmd = label("lblDSOCmd", "DSO Command : ");
    cmdDSOcmd = button("cmdDSOcmd", "...");
    cmdLoadCSV = button("cmdLoadCSV", "Load (*.csv)");
    cmdExportCSV = button("cmdExportCSV", "Export  (*.csv)");
    cmdFMeasure = button("cmdFMeasure", "Time");
    cmdTest = button("cmdTest", "Test");
    cmdCursor = button("cmdCursor", "Cursor");
    capTimeAxis = new CaptionKey(QStringLiteral("capTimeAxis"), QStringLiteral("Time"), central);
    capNotInitialized =
        new CaptionKey(QStringLiteral("capNotInitialized"), QStringLiteral("Not Initialized"), central);
    capDiv = new CaptionKey(QStringLiteral("capDiv"), QStringLiteral("Div"), central);
    capVolt = new CaptionKey(QStringLiteral("capVolt"), QStringLiteral("V"), central);
    capLoadSetup =
        new CaptionKey(QStringLiteral("capLoadSetup"), QStringLiteral("Load DSO Setup file"), central);
    capSaveSetup =
        new CaptionKey(QStringLiteral("capSaveSetup"), QStringLiteral("Save DSO Setup file"), central);
    capLoadCSV = new CaptionKey(QStringLiteral("capLoadCSV"), QStringLiteral("Load CSV file"), central);
    capPrintSetup = new CaptionKey(QStringLiteral("capPrintSetup"), QStringLiteral("Print Setup"), central);
    capGraph = new CaptionKey(QStringLiteral("capGraph"), QStringLiteral("Waveforms"), central);
    capLamp = new CaptionKey(QStringLiteral("capLamp"), QStringLiteral("Connection"), central);
    capMessages = new CaptionKey(QStringLiteral("capMessages"), QStringLiteral("Messages"), central);
    capChoosePort = new CaptionKey(QStringLiteral("capChoosePort"),
                                   QStringLiteral("Choose another port in Setup > RS-232."), central);

    lineDisplay = named<QFrame>("lineDisplay");
    lineDisplay->setFrameShape(QFrame::HLine);
    txtTest = named<QLineEdit>("txtTest");
    for (QWidget* unseen :
         {static_cast<QWidget*>(lblDSOCmd), static_cast<QWidget*>(cmdDSOcmd),
          static_cast<QWidget*>(cmdLoadCSV), static_cast<QWidget*>(cmdExportCSV),
          static_cast<QWidget*>(cmdFMeasure), static_cast<QWidget*>(cmdTest),
          static_cast<QWidget*>(cmdCursor), static_cast<QWidget*>(lineDisplay),
          static_cast<QWidget*>(txtTest), static_cast<QWidget*>(lblMath), static_cast<QWidget*>(cbMath)}) {
        unseen->setParent(central);
        unseen->hide();
    }

    // Left: the screen, the measurement readouts, the setup, file buttons and
    // the message box; only the screen grows and shrinks with the window.
    auto* measureGrid = new QGridLayout(fraMeasure);
    measureGrid->addWidget(cmdVMeasure, 0, 0, Qt::AlignLeft);
    for (int i = 0; i < lblMeasure.size(); ++i) measureGrid->addWidget(lblMeasure[i], 1 + i % 4, i / 4);
    for (int column = 0; column < 4; ++column) measureGrid->setColumnStretch(column, 1);
    // A reading ends in its unit; the next column's name must not seem to continue it.
    measureGrid->setHorizontalSpacing(16);

    auto* setupRow = new QHBoxLayout(fraSetup);
    for (QPushButton* b : {cmdCh1, cmdCh2, cmdTrig, cmdAcq, cmdDisplay, cmdAutoset}) setupRow->addWidget(b);
    setupRow->addStretch(1);

    auto* fileRow = new QHBoxLayout;
    for (QPushButton* b : {cmdSave, cmdLoad, cmdRemove, cmdPrint, cmdGraph}) fileRow->addWidget(b);
    fileRow->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(graphDSO, 1);
    left->addWidget(fraMeasure);
    left->addWidget(fraSetup);
    left->addLayout(fileRow);
    auto* waitingRow = new QHBoxLayout;
    waitingRow->addWidget(lblTest, 1);
    waitingRow->addWidget(barBusy);
    waitingRow->addWidget(cmdBusyCancel);
    left->addLayout(waitingRow);
    left->addWidget(txtMsg);

    // Right: connection, the three scale columns, the slides, the display frames.
    auto* connection = new QGridLayout;
    auto* status = new QHBoxLayout;
    status->addWidget(spConnect);
    status->addWidget(lblConnect, 1);
    connection->addWidget(cmdStart, 0, 0);
    connection->addLayout(status, 0, 1, 1, 2);
    connection->addWidget(cmdRunStop, 1, 0);
    connection->addWidget(cmdLock, 1, 1);
    connection->addWidget(cmdClose, 1, 2);

    // The column is packed tight, so it fits a small screen's height.
    auto* scales = new QGridLayout;
    scales->setVerticalSpacing(2);
    const QList<Knob*> knobs = {knobChan1, knobChan2, knobTime};
    const QList<QLabel*> units = {lblVoltsDiv[0], lblVoltsDiv[1], lblSecDiv};
    const QList<QLabel*> readouts = {lblChan1, lblChan2, lblTime};
    const QList<QPushButton*> pickers = {cmdChannel1, cmdChannel2, cmdTime};
    for (int column = 0; column < 3; ++column) {
        scales->addWidget(lblKnob[column], 0, column);
        scales->addWidget(knobs[column], 1, column, Qt::AlignCenter);
        scales->addWidget(units[column], 2, column);
        scales->addWidget(readouts[column], 3, column);
        scales->addWidget(pickers[column], 4, column);
    }

    auto* slides = new QVBoxLayout;
    slides->setSpacing(2);
    for (Slide* s : {slideCH1, slideCH2, slideTime, slideTrig}) slides->addWidget(s);

    // One row each, one above the other, so a long frame title in any
    // language never widens the column.
    auto* channelRow = new QHBoxLayout(fraChannel);
    channelRow->addWidget(cbCh1);
    channelRow->addWidget(cbCh2);
    channelRow->addStretch(1);

    auto* cursorRow = new QHBoxLayout(fraCursor);
    for (QRadioButton* r : {opOff, opVoltage, opTime}) cursorRow->addWidget(r);
    cursorRow->addStretch(1);
    cursorRow->addWidget(lblSource);
    cursorRow->addWidget(cbCurChan);

    auto* right = new QVBoxLayout;
    right->addLayout(connection);
    right->addLayout(scales);
    right->addLayout(slides);
    right->addWidget(fraChannel);
    right->addWidget(fraCursor);
    right->addStretch(1);

    // One panel, so that the enlarged view hides it whole and leaves its controls' own visibility alone.
    rightPanel = new QWidget;
    right->setContentsMargins(0, 0, 0, 0);
    rightPanel->setLayout(right);

    auto* columns = new QHBoxLayout(central);
    columns->addLayout(left, 1);
    columns->addWidget(rightPanel);
}

QList<QObject*> MainControls::captionControls() const {
    QList<QObject*> controls = {cmdStart, lblConnect, lblTest, cmdRunStop, cmdLock, cmdClose};
    for (QLabel* l : lblKnob) controls.append(l);
    for (QLabel* l : lblVoltsDiv) controls.append(l);
    controls << lblSecDiv << lblChan1 << lblChan2 << lblTime << cmdChannel1 << cmdChannel2 << cmdTime
             << slideCH1 << slideCH2 << slideTime << slideTrig << fraChannel << cbCh1 << cbCh2 << lblMath
             << fraCursor << opOff << opVoltage << opTime << lblSource << fraSetup << cmdCh1 << cmdCh2
             << cmdTrig << cmdAcq << cmdDisplay << cmdAutoset << fraMeasure << cmdVMeasure;
    for (QLabel* l : lblMeasure) controls.append(l);
    controls << cmdSave << cmdLoad << cmdRemove << cmdPrint << cmdGraph << lblDSOCmd << cmdDSOcmd
             << cmdLoadCSV << cmdExportCSV << cmdFMeasure << cmdTest << cmdCursor;
    return controls;
}

QList<QObject*> MainControls::addedCaptionControls() const {
    return {cmdBusyCancel};
}

QList<QObject*> MainControls::captionKeys() const {
    return {capTimeAxis, capNotInitialized, capDiv,   capVolt, capLoadSetup, capSaveSetup,
            capLoadCSV,  capPrintSetup,     capGraph, capLamp, capMessages,  capChoosePort};
}

void MainControls::nameForAssistiveTools() {
    const QList<Knob*> knobs = {knobChan1, knobChan2, knobTime};
    const QList<QLabel*> units = {lblVoltsDiv.value(0), lblVoltsDiv.value(1), lblSecDiv};
    // "CH1 Volts/Div", "Horizontal SEC/Div": the captions above and below the knob.
    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setAccessibleName(lblKnob.value(i)->text().trimmed() + QLatin1Char(' ') +
                                    units[i]->text().trimmed());
    graphDSO->setAccessibleName(capGraph->text());
    spConnect->setAccessibleName(capLamp->text());
    txtMsg->setAccessibleName(capMessages->text());
}

QList<QWidget*> MainControls::besideGraph() const {
    return {rightPanel, fraMeasure, fraSetup, cmdRemove, txtMsg};
}

}  // namespace vq
