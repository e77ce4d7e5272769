#pragma once

#include "acquisition/front_panel.h"

#include <QList>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QObject;
class QPushButton;
class QWidget;

namespace vq {

class CaptionKey;
class LockSwitch;

// The controls of the main window, laid out like an instrument's front:
// the front panel and the buttons, frames and readouts around it. Every
// control carries its objectName as caption files address it.
struct MainControls : FrontPanel {
    // Beside "Waiting" while work takes a while: step n of m, and Cancel where it may stop.
    QProgressBar* barBusy = nullptr;
    QPushButton* cmdBusyCancel = nullptr;
    LockSwitch* cmdLock = nullptr;
    QPushButton* cmdClose = nullptr;

    QList<QLabel*> lblKnob;      // "CH1", "CH2", "Horizontal" above the three knobs
    QList<QLabel*> lblVoltsDiv;  // the two "Volts/Div" captions
    QLabel* lblSecDiv = nullptr;
    QPushButton* cmdChannel1 = nullptr;
    QPushButton* cmdChannel2 = nullptr;
    QPushButton* cmdTime = nullptr;

    QGroupBox* fraChannel = nullptr;
    QLabel* lblMath = nullptr;

    QGroupBox* fraCursor = nullptr;
    QLabel* lblSource = nullptr;

    QGroupBox* fraSetup = nullptr;
    QPushButton* cmdCh1 = nullptr;
    QPushButton* cmdCh2 = nullptr;
    QPushButton* cmdTrig = nullptr;
    QPushButton* cmdAcq = nullptr;
    QPushButton* cmdDisplay = nullptr;
    QPushButton* cmdAutoset = nullptr;

    QGroupBox* fraMeasure = nullptr;
    QPushButton* cmdVMeasure = nullptr;
    QList<QLabel*> lblMeasure;  // 16 readout labels

    QPushButton* cmdSave = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdGraph = nullptr;

    // Controls the window holds but never shows.
    QLabel* lblDSOCmd = nullptr;
    QPushButton* cmdDSOcmd = nullptr;
    QPushButton* cmdLoadCSV = nullptr;
    QPushButton* cmdExportCSV = nullptr;
    QPushButton* cmdFMeasure = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdCursor = nullptr;
    QFrame* lineDisplay = nullptr;
    QLineEdit* txtTest = nullptr;

    // The panel of every control to the right of the graph.
    QWidget* rightPanel = nullptr;

    // The window's texts that are no control's caption: the time axis, the
    // time/div readout before the first reading, the slides' units, titles
    // of the file and print dialogs, and what assistive tools call the
    // graph, the lamp and the message box.
    CaptionKey* capTimeAxis = nullptr;
    CaptionKey* capNotInitialized = nullptr;
    CaptionKey* capDiv = nullptr;
    CaptionKey* capVolt = nullptr;
    CaptionKey* capLoadSetup = nullptr;
    CaptionKey* capSaveSetup = nullptr;
    CaptionKey* capLoadCSV = nullptr;
    CaptionKey* capPrintSetup = nullptr;
    CaptionKey* capGraph = nullptr;
    CaptionKey* capLamp = nullptr;
    CaptionKey* capMessages = nullptr;
    CaptionKey* capChoosePort = nullptr;  // told after why Connect cannot open the line

    // Builds every control inside `central` and lays out the visible ones.
    void build(QWidget* central);

    // Every control that can carry a caption, in the window's order.
    QList<QObject*> captionControls() const;
    // Those added since, which caption files list after all the others.
    QList<QObject*> addedCaptionControls() const;
    // The caption keys, in order: caption files list them after every
    // control and menu entry, so a file written before them applies whole.
    QList<QObject*> captionKeys() const;
    // Names the knobs, the graph, the lamp and the message box for assistive
    // tools from the captions and keys now shown.
    void nameForAssistiveTools();

    // What the enlarged graph takes the room of: everything to its right and
    // below it but the Save, Load, Print and Graph buttons.
    QList<QWidget*> besideGraph() const;
};

}  // namespace vq
