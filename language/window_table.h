#pragma once

#include <QString>

#include <span>
#include <vector>

namespace vq {

// The program's windows, as caption files know them ("frmAcq" is Acq).
enum class WindowId {
    DSO,
    Acq,
    Channel,
    ChDiv,
    Cmd,
    Display,
    ErrLog,
    FMeasure,
    Graph,
    Load,
    Msg,
    RS232,
    Save,
    Setup,
    TimeDiv,
    Trig,
    VMeasure,
};

struct WindowRow {
    WindowId id;
    // The objectName; a caption file's section names the window without its "frm".
    const char* name;
    // As designed; a caption file replaces it.
    const char* caption;
    // Its place in the order the dialogs are unloaded at exit; the main window goes last, on its own.
    int unloadRank;

    QString objectName() const { return QString::fromLatin1(name); }
    QString designCaption() const { return QString::fromLatin1(caption); }
};

// Every window in the order captions are applied; the main window first.
std::span<const WindowRow> windowTable();
const WindowRow& windowRow(WindowId id);
// The dialogs in the order they are unloaded at exit.
std::vector<WindowId> unloadOrder();

}  // namespace vq
