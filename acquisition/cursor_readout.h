#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QRadioButton;

namespace vq {

class Graph;
struct TraceState;

// The readout of the two time cursors: positions and difference in the unit
// of the time/div label ("sec", "msec", "usec", "nsec"). A label without a
// number reads as zero.
QString timeCursorCaption(const QString& timeLabel, double x1, double x2);
// The readout of the two voltage cursors in volts, `voltsPerDiv` in volts.
QString voltageCursorCaption(double voltsPerDiv, double y1, double y2);

// The cursor mode options, the source channel and the readout that replaces
// the graph's X axis caption.
class CursorReadout : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QRadioButton& opOff;
        QRadioButton& opTime;
        QRadioButton& opVoltage;
        QComboBox& cbCurChan;
        QLabel& lblChan1;
        QLabel& lblChan2;
        QLabel& lblTime;
    };

    CursorReadout(Graph& graphDSO, TraceState& traces, const Widgets& widgets, QObject* parent = nullptr);

    void opOff_Click();
    void opTime_Click();
    void opVoltage_Click();
    void RefreshCursorReadout();
    // The axis caption while the cursors are off, in the language in use ("Time").
    void setTimeAxisCaption(const QString& caption);

private:
    double voltsPerDivision(const QString& label);

    Graph& graph_;
    TraceState& traces_;
    Widgets w_;
    // A label without a number is logged once, not on every cursor move.
    QString unparsedLabel_;
    QString timeAxisCaption_ = QStringLiteral("Time");
};

}  // namespace vq
