#pragma once

#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace vq {

// The main window's menus. Entries are named as caption files address them.
struct MainMenu {
    QMenu* mnbFile = nullptr;
    QAction* mnbLoadSetup = nullptr;
    QAction* mnbSaveSetup = nullptr;
    QAction* mnbSaveWaveform = nullptr;
    QAction* mnbLoadCSV = nullptr;
    QAction* mnbExportCSV = nullptr;
    QAction* mnbLoad = nullptr;
    QAction* mnbExportWaveform = nullptr;
    QAction* mnbRecord = nullptr;  // ticked while a recording runs
    QAction* mnbOpenRecording = nullptr;
    QAction* mnbPrint = nullptr;
    QAction* mnbPrintSetup = nullptr;
    QAction* mnbClose = nullptr;

    QMenu* mnbSetup = nullptr;
    QAction* mnbConf = nullptr;
    QAction* mnbRS232 = nullptr;
    QAction* mnbLinePace = nullptr;  // checkable: as fast as the line allows
    QAction* mnbVoltage = nullptr;
    QAction* mnbFrequence = nullptr;
    QAction* mnbTrig = nullptr;
    QAction* mnbAcq = nullptr;
    QAction* mnbDisplay = nullptr;
    QAction* mnbCh1 = nullptr;
    QAction* mnbCh2 = nullptr;

    QMenu* mnbLanguage = nullptr;
    QList<QAction*> mnbLA;  // mnbLA1 to mnbLA5, index 0 to 4

    QMenu* mnbTools = nullptr;
    QAction* mnbCmd = nullptr;
    QAction* mnbErrLog = nullptr;

    QMenu* mnbAbout = nullptr;
    QAction* mnbVQ410 = nullptr;
    QAction* mnbVN = nullptr;

    void build(QMenuBar* bar);

    // Ticks language n (1 to 5) and clears the other entries.
    void tickLanguage(int n);

    // Menus and entries in the window's order.
    QList<QObject*> captionControls() const;
    // The menus and entries added since: caption files list them after the
    // window's controls, so a file written before them still applies whole.
    QList<QObject*> addedCaptionControls() const;
};

}  // namespace vq
