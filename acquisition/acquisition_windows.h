#pragma once

class QPushButton;

namespace vq {

class Graph;
class ScaleControls;
class WindowShelf;

// The volts/div and time/div pickers, which share one behaviour, and the
// graph's appearance dialog, each built at its first opening.
struct AcquisitionWindows {
    ScaleControls& scales;
    Graph& graphDSO;
    QPushButton& cmdChannel1;
    QPushButton& cmdChannel2;
    QPushButton& cmdTime;
    QPushButton& cmdGraph;
};
void addAcquisitionWindows(WindowShelf& shelf, const AcquisitionWindows& needs);

}  // namespace vq
