#pragma once

#include <QList>

class QLabel;
class QPushButton;

namespace vq {

class SettingsTable;
class WindowShelf;

// The measurement selection, built at the first press of Measure or Time,
// with its readout into the sixteen labels; the frequency window has no
// behaviour and stands as designed.
struct MeasureWindows {
    SettingsTable& table;
    QList<QLabel*> lblMeasure;
    QPushButton& cmdVMeasure;
    QPushButton& cmdFMeasure;
};
void addMeasureWindows(WindowShelf& shelf, const MeasureWindows& needs);

}  // namespace vq
