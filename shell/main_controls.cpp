/*
 * Creates the main window's controls, arranges the visible ones in two columns and hands out
 * ordered lists of them for captioning. The inherited front panel is made first, the remaining
 * controls follow, and only then do nested layouts take in both groups and settle which widget is
 * their parent. The list methods and the naming for assistive tools read the pointers filled by
 * build, so build must have run before them. A control's place in a caption list is independent of
 * its place on screen, and several hidden controls are listed too.
 */
#include "shell/main_controls.h"

#include "language/caption_key.h"
#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/named_control.h"
#include "platform/program_style.h"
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
    return namedWithCaption<QPushButton>(name, caption);
}

QLabel* label(const char* name, const char* caption) {
    return namedWithCaption<QLabel>(name, caption);
}

}  // namespace

void MainControls::build(QWidget* central) {
    // Comes first because the layouts below place inherited controls, such as graphDSO, the knobs
    // and cmdStart, that this function does not create itself.
    buildFrontPanel();
    barBusy = named<QProgressBar>("barBusy");
    // Shows the value and the maximum instead of a percentage: value 3 of maximum 8 reads "3 / 8".
    barBusy->setFormat(QStringLiteral("%v / %m"));
    barBusy->setMaximumWidth(160);
    cmdBusyCancel = button("cmdBusyCancel", "Cancel");
    // Their row stays while they are hidden, so showing them moves nothing.
    for (QWidget* busy : {static_cast<QWidget*>(barBusy), static_cast<QWidget*>(cmdBusyCancel)}) {
        QSizePolicy policy = busy->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        busy->setSizePolicy(policy);
        // An explicit hide outlasts the showing of the window; without it Qt would show both along
        // with their parent.
        busy->hide();
    }
    cmdLock = named<LockSwitch>("cmdLock");
    cmdClose = button("cmdClose", "Close");

    const char* knobTitles[] = {"CH1", "CH2", "Horizontal"};
    // The three labels share one objectName and differ only by their index, which is also the
    // column in the scale grid and the knob's index in nameForAssistiveTools.
    for (const char* title : knobTitles) {
        QLabel* caption = label("lblKnob", title);
        caption->setAlignment(Qt::AlignCenter);
        setBold(*caption);
        lblKnob.append(caption);
    }
    // Only the two channel knobs get this caption; the third column uses lblSecDiv, so the units
    // list further down joins the two kinds.
    for (int i = 0; i < 2; ++i) {
        QLabel* caption = label("lblVoltsDiv", "Volts/Div");
        caption->setAlignment(Qt::AlignCenter);
        lblVoltsDiv.append(caption);
    }
    lblSecDiv = label("lblSecDiv", "SEC/Div");
    lblSecDiv->setAlignment(Qt::AlignCenter);
    // The ampersand marks the Alt letter, here N and W. The letters marked in this function all
    // differ, and differ from the F, S, L, T and A of the menu bar. Keep it so when adding a
    // button: Qt does not press a button whose letter is ambiguous.
    cmdChannel1 = button("cmdChannel1", "Cha&nnel One");
    cmdChannel2 = button("cmdChannel2", "Channel T&wo");
    cmdTime = button("cmdTime", "Time");

    fraChannel = named<QGroupBox>("fraChannel", QStringLiteral("Channel Display"));
    lblMath = label("lblMath", "Math :");

    fraCursor = named<QGroupBox>("fraCursor", QStringLiteral("Cursor "));
    lblSource = label("lblSource", "Source :");

    fraSetup = named<QGroupBox>("fraSetup", QStringLiteral("Setup"));
    cmdCh1 = button("cmdCh1", "Channel &1");
    cmdCh2 = button("cmdCh2", "Channel &2");
    cmdTrig = button("cmdTrig", "Tr&igger");
    cmdAcq = button("cmdAcq", "Ac&quire");
    cmdDisplay = button("cmdDisplay", "Displa&y");
    cmdAutoset = button("cmdAutoset", "A&utoset");

    fraMeasure = named<QGroupBox>("fraMeasure", QStringLiteral("Measurements"));
    cmdVMeasure = button("cmdVMeasure", "&Measure");
    // Sixteen labels fill the grid of four rows by four columns laid out below. They start empty
    // and share one objectName, so their order in the list is what tells them apart.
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
    // The keys hold texts that no widget here displays as its caption. Each pairs a name with an
    // English default, and nameForAssistiveTools reads three of them back through text().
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
    // No layout takes these in, so they get their parent by hand. The casts give the braced list
    // the single element type it needs.
    for (QWidget* unseen :
         {static_cast<QWidget*>(lblDSOCmd), static_cast<QWidget*>(cmdDSOcmd),
          static_cast<QWidget*>(cmdLoadCSV), static_cast<QWidget*>(cmdExportCSV),
          static_cast<QWidget*>(cmdFMeasure), static_cast<QWidget*>(cmdTest),
          static_cast<QWidget*>(cmdCursor), static_cast<QWidget*>(lineDisplay),
          static_cast<QWidget*>(txtTest), static_cast<QWidget*>(lblMath), static_cast<QWidget*>(cbMath)}) {
        unseen->setParent(central);
        // Needed after setParent: a child not hidden explicitly would appear with the window, and
        // without a layout it would sit in the top left corner over other controls.
        unseen->hide();
    }

    // Left: the screen, the measurement readouts, the setup, file buttons and
    // the message box; only the screen grows and shrinks with the window.
    auto* measureGrid = new QGridLayout(fraMeasure);
    measureGrid->addWidget(cmdVMeasure, 0, 0, Qt::AlignLeft);
    // Fills column by column below the button in row 0: label 5 goes to row 1 + 5 % 4 = 2, column
    // 5 / 4 = 1, and label 15 to row 4, column 3.
    for (int i = 0; i < lblMeasure.size(); ++i) measureGrid->addWidget(lblMeasure[i], 1 + i % 4, i / 4);
    for (int column = 0; column < 4; ++column) measureGrid->setColumnStretch(column, 1);
    // A reading ends in its unit; the next column's name must not seem to continue it.
    measureGrid->setHorizontalSpacing(16);

    // Passing the frame installs the layout on it, so the buttons added become children of
    // fraSetup and are hidden and shown with it.
    auto* setupRow = new QHBoxLayout(fraSetup);
    for (QPushButton* b : {cmdCh1, cmdCh2, cmdTrig, cmdAcq, cmdDisplay, cmdAutoset}) setupRow->addWidget(b);
    setupRow->addStretch(1);

    auto* fileRow = new QHBoxLayout;
    for (QPushButton* b : {cmdSave, cmdLoad, cmdRemove, cmdPrint, cmdGraph}) fileRow->addWidget(b);
    // The stretch takes the spare width, which keeps the buttons packed at the left.
    fileRow->addStretch(1);

    auto* left = new QVBoxLayout;
    // The only item in this column with a stretch factor, so extra height goes to the graph.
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
    // Spans columns 1 and 2, so the lamp and its text lie above the lock and Close and a long
    // status has the width of both.
    connection->addLayout(status, 0, 1, 1, 2);
    connection->addWidget(cmdRunStop, 1, 0);
    connection->addWidget(cmdLock, 1, 1);
    connection->addWidget(cmdClose, 1, 2);

    // The column is packed tight, so it fits a small screen's height.
    auto* scales = new QGridLayout;
    scales->setVerticalSpacing(2);
    // These four lists run in step with lblKnob: one index is one column, CH1, CH2 and then the
    // time base. A change of order has to be made in all of them, and in nameForAssistiveTools.
    const QList<Knob*> knobs = {knobChan1, knobChan2, knobTime};
    const QList<QLabel*> units = {lblVoltsDiv[0], lblVoltsDiv[1], lblSecDiv};
    const QList<QLabel*> readouts = {lblChan1, lblChan2, lblTime};
    const QList<QPushButton*> pickers = {cmdChannel1, cmdChannel2, cmdTime};
    for (int column = 0; column < 3; ++column) {
        scales->addWidget(lblKnob[column], 0, column);
        // The alignment keeps the knob at its preferred size in the middle of the cell instead of
        // stretching it to fill the cell.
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
    // Adding them here makes fraCursor the parent of all three, and by default Qt lets only one
    // radio button of a parent be on at a time.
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
    // Takes the spare height, so the groups above stay together at the top.
    right->addStretch(1);

    // One panel, so that the enlarged view hides it whole and leaves its controls' own visibility alone.
    rightPanel = new QWidget;
    // The layout on central already has margins; a second set would push this column in from the
    // window's edge.
    right->setContentsMargins(0, 0, 0, 0);
    rightPanel->setLayout(right);

    auto* columns = new QHBoxLayout(central);
    // Until now left belonged to no widget. Here its direct controls and those of its nested rows
    // become children of central, while the frames keep their own contents. The factor 1 gives
    // extra width to this side only.
    columns->addLayout(left, 1);
    columns->addWidget(rightPanel);
}

// After build this gives 68 objects, with the sixteen readouts at positions 40 to 55. Another
// label in lblKnob, lblVoltsDiv or lblMeasure would shift everything behind it, so the lengths of
// those lists matter as much as the order written here.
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

// Copies the texts as they are at the moment of the call, so it has to be called again after the
// captions change. Trimming drops blanks around a caption, leaving exactly one between the two
// parts.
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

// Only names the widgets; hiding them is up to the caller. Each frame takes its contents along,
// while cmdRemove is listed singly because it shares its row with four buttons that stay. The row
// with lblTest and the progress bar is not included.
QList<QWidget*> MainControls::besideGraph() const {
    return {rightPanel, fraMeasure, fraSetup, cmdRemove, txtMsg};
}

}  // namespace vq
