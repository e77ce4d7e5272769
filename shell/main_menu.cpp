/*
 * Creates the menu bar's menus and entries, gives each an object name, and lists them for
 * captioning. Two small helpers do the creating, and build stores their results in the struct's
 * fields, which tickLanguage and the list methods then read. Nothing is connected to an action
 * here, so what an entry does is decided by whoever uses the struct.
 */
#include "shell/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace vq {
namespace {

// The bar creates the menu and owns it, so the struct's pointers are valid only as long as the bar
// lives.
QMenu* menu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* m = bar->addMenu(QString::fromLatin1(caption));
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

// The menu owns the action. With enabled false the entry is shown greyed out and cannot be chosen,
// as for mnbFrequence and mnbVQ410.
QAction* entry(QMenu* m, const char* name, const char* caption, bool enabled = true) {
    QAction* a = m->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    return a;
}

// The platform's keys for the job, or `fallback` where it has none (Quit has
// none on some desktops and on the offscreen platform).
void setStandardKeys(QAction* a, QKeySequence::StandardKey key, QKeyCombination fallback) {
    // One job may have several key sequences; all of them are then set, and the first is the one
    // the menu displays.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        a->setShortcut(QKeySequence(fallback));
    else
        a->setShortcuts(keys);
}

}  // namespace

// Meant to run once per struct: a second call would add the menus again and append five more
// actions to mnbLA.
void MainMenu::build(QMenuBar* bar) {
    mnbFile = menu(bar, "mnbFile", "&File");
    mnbLoadSetup = entry(mnbFile, "mnbLoadSetup", "L&oad Setup");
    mnbSaveSetup = entry(mnbFile, "mnbSaveSetup", "Sav&e Setup");
    mnbFile->addSeparator();
    mnbSaveWaveform = entry(mnbFile, "mnbSaveWaveform", "Save &Waveform");
    mnbExportWaveform = entry(mnbFile, "mnbExportWaveform", "E&xport Waveform");
    mnbFile->addSeparator();
    mnbRecord = entry(mnbFile, "mnbRecord", "Recor&d");
    // Qt flips the tick on a click before it emits triggered, so a handler already sees the new
    // state.
    mnbRecord->setCheckable(true);
    mnbOpenRecording = entry(mnbFile, "mnbOpenRecording", "Ope&n Recording");
    mnbFile->addSeparator();
    mnbLoadCSV = entry(mnbFile, "mnbLoadCSV", "Load (*csv)");
    mnbExportCSV = entry(mnbFile, "mnbExportCSV", "Expo&rt (*csv)");
    mnbLoad = entry(mnbFile, "mnbLoad", "&Load");
    mnbFile->addSeparator();
    mnbPrint = entry(mnbFile, "mnbPrint", "&Print");
    mnbPrintSetup = entry(mnbFile, "mnbPrintSetup", "Print &Setup");
    mnbFile->addSeparator();
    mnbClose = entry(mnbFile, "mnbClose", "&Close");

    mnbSetup = menu(bar, "mnbSetup", "&Setup");
    mnbConf = entry(mnbSetup, "mnbConf", "&Status Report");
    mnbSetup->addSeparator();
    mnbRS232 = entry(mnbSetup, "mnbRS232", "&RS-232");
    mnbLinePace = entry(mnbSetup, "mnbLinePace", "As &Fast as the Line Allows");
    mnbLinePace->setCheckable(true);
    mnbSetup->addSeparator();
    mnbVoltage = entry(mnbSetup, "mnbVoltage", "&Measure");
    mnbFrequence = entry(mnbSetup, "mnbFrequence", "Frequence", false);
    mnbSetup->addSeparator();
    mnbTrig = entry(mnbSetup, "mnbTrig", "&Trigger");
    mnbAcq = entry(mnbSetup, "mnbAcq", "&Acquire");
    mnbDisplay = entry(mnbSetup, "mnbDisplay", "&Display");
    mnbSetup->addSeparator();
    mnbCh1 = entry(mnbSetup, "mnbCh1", "&Channel 1");
    mnbCh2 = entry(mnbSetup, "mnbCh2", "Channel &2");

    mnbLanguage = menu(bar, "mnbLanguage", "&Language");
    const char* languages[] = {"English", "Chinese", "Franch", "Russian", "yuewry"};
    for (int i = 0; i < 5; ++i) {
        // Index 0 becomes mnbLA1, index 4 mnbLA5. The named variable keeps the bytes alive while
        // entry reads them through the pointer.
        const QByteArray name = "mnbLA" + QByteArray::number(i + 1);
        QAction* a = entry(mnbLanguage, name.constData(), languages[i]);
        // The actions are in no exclusive group: a click flips only its own tick, and even clears
        // that of the language in use. tickLanguage has to be called afterwards to leave one
        // ticked.
        a->setCheckable(true);
        mnbLA.append(a);
    }

    mnbTools = menu(bar, "mnbTools", "&Tools");
    mnbCmd = entry(mnbTools, "mnbCmd", "&Command List");
    mnbErrLog = entry(mnbTools, "mnbErrLog", "&Error Log");

    mnbAbout = menu(bar, "mnbAbout", "&About");
    mnbVQ410 = entry(mnbAbout, "mnbVQ410", "VQ-410", false);
    mnbVN = entry(mnbAbout, "mnbVN", "&VN");

    // The desktop's usual keys; caption files rename the entries, never the keys.
    setStandardKeys(mnbLoad, QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    setStandardKeys(mnbSaveWaveform, QKeySequence::Save, Qt::CTRL | Qt::Key_S);
    setStandardKeys(mnbPrint, QKeySequence::Print, Qt::CTRL | Qt::Key_P);
    setStandardKeys(mnbClose, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    setStandardKeys(mnbVN, QKeySequence::HelpContents, Qt::Key_F1);
}

void MainMenu::tickLanguage(int n) {
    // With n = 3 only index 2 is ticked; a number outside 1 to 5 clears them all. setChecked does
    // not emit triggered, so this does not act as a choice from the menu.
    for (int i = 0; i < mnbLA.size(); ++i) mnbLA[i]->setChecked(i + 1 == n);
}

QList<QObject*> MainMenu::captionControls() const {
    // Menus and actions have only QObject as a common base, hence the element type. With the five
    // languages and the last three the list holds 28 objects.
    QList<QObject*> controls = {mnbFile, mnbLoadSetup, mnbSaveSetup,  mnbSaveWaveform, mnbLoadCSV,
                                mnbLoad, mnbPrint,     mnbPrintSetup, mnbClose,        mnbSetup,
                                mnbConf, mnbRS232,     mnbVoltage,    mnbFrequence,    mnbTrig,
                                mnbAcq,  mnbDisplay,   mnbCh1,        mnbCh2,          mnbLanguage};
    for (QAction* a : mnbLA) controls.append(a);
    controls << mnbAbout << mnbVQ410 << mnbVN;
    return controls;
}

QList<QObject*> MainMenu::addedCaptionControls() const {
    // The order here is separate from that on screen: mnbExportCSV stands in the middle of the
    // File menu but first in this list.
    return {mnbExportCSV, mnbExportWaveform, mnbLinePace, mnbTools, mnbCmd, mnbErrLog};
}

}  // namespace vq
