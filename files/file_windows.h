#pragma once

class QPushButton;

namespace vq {

class Graph;
class LiveView;
class WindowShelf;

// The save dialog and the waveform browser, each built at its first opening.
struct FileWindows {
    LiveView& live;
    Graph& graphDSO;
    QPushButton& cmdSave;
    QPushButton& cmdLoad;
};
void addFileWindows(WindowShelf& shelf, const FileWindows& needs);

}  // namespace vq
