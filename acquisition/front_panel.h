#pragma once

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vq {

class Graph;
class Indicator;
class Knob;
class Slide;
class TextBox;

// The instrument's front: the screen and the message box, Connect with its
// lamp and status, Run/Stop, the three scale knobs with their readouts, the
// four slides, the channel boxes, the math list and the cursor choice. One
// function builds them, named, ranged, listed and captioned as designed, for
// the main window, which lays them out, and for the test rigs alike.
struct FrontPanel {
    Graph* graphDSO = nullptr;
    TextBox* txtMsg = nullptr;
    QPushButton* cmdStart = nullptr;
    Indicator* spConnect = nullptr;
    QLabel* lblConnect = nullptr;
    QLabel* lblTest = nullptr;  // "Waiting", hidden until work is waited for
    QPushButton* cmdRunStop = nullptr;
    Knob* knobChan1 = nullptr;
    Knob* knobChan2 = nullptr;
    Knob* knobTime = nullptr;
    QLabel* lblChan1 = nullptr;
    QLabel* lblChan2 = nullptr;
    QLabel* lblTime = nullptr;
    Slide* slideCH1 = nullptr;
    Slide* slideCH2 = nullptr;
    Slide* slideTime = nullptr;
    Slide* slideTrig = nullptr;
    QCheckBox* cbCh1 = nullptr;
    QCheckBox* cbCh2 = nullptr;
    QComboBox* cbMath = nullptr;
    QRadioButton* opOff = nullptr;
    QRadioButton* opVoltage = nullptr;
    QRadioButton* opTime = nullptr;
    QComboBox* cbCurChan = nullptr;

    // Builds the controls without a parent; the caller lays them out.
    void buildFrontPanel();
    // Every control, for a rig that shows them as they are.
    QList<QWidget*> frontPanelControls() const;
};

}  // namespace vq
