#pragma once

class QPushButton;

namespace vq {

class Graph;
class LiveControls;
class WindowShelf;

// The save dialog and the waveform browser, each built at its first opening.
struct FileWindows {
    LiveControls& live;
    Graph& graphDSO;
    QPushButton& cmdSave;
    QPushButton& cmdLoad;
};
void addFileWindows(WindowShelf& shelf, const FileWindows& needs);

}  // namespace vq
