/*
 * Turns the positions of two graph cursors into text shown as the X axis caption. A mode button
 * sets the cursors' style, place and visibility and records time mode in the shared TraceState.
 * RefreshCursorReadout then picks the caption, as it does on each cursor move and source channel
 * change, reading the scale afresh from the label's text.
 */
#include "acquisition/cursor_readout.h"

#include "acquisition/trace_state.h"
#include "link/number_pattern.h"
#include "link/scale_label.h"
#include "platform/failure.h"
#include "platform/graph.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace vq {
namespace {

constexpr double kUnitsPerDivision = 50.0;

// The prefix is the last character but one: "500us" gives 'u' and usec, while "5s" gives '5' and
// falls through to sec, as does a label under two characters.
QString timeUnitWord(const QString& label) {
    const QChar unit = label.size() >= 2 ? label.at(label.size() - 2) : QChar();
    if (unit == QLatin1Char('m')) return QStringLiteral("msec");
    if (unit == QLatin1Char('u')) return QStringLiteral("usec");
    if (unit == QLatin1Char('n')) return QStringLiteral("nsec");
    return QStringLiteral("sec");
}

}  // namespace

QString timeCursorCaption(const QString& timeLabel, double x1, double x2) {
    double perDivision = 0.0;
    try {
        perDivision = scaleLabelNumber(timeLabel);
    } catch (const Failure&) {
    }
    const QString unit = timeUnitWord(timeLabel);
    // With 5 per division, x of 0 and 50 give P1 = 0, P2 = 50 * 5 / 50 = 5 and Diff T = -5.
    const double t1 = x1 * perDivision / kUnitsPerDivision;
    const double t2 = x2 * perDivision / kUnitsPerDivision;
    return QStringLiteral("P1 = ") + formatTwoDecimals(t1) + "(" + unit + ")," +
           "P2 = " + formatTwoDecimals(t2) + "(" + unit + ")   " + "Diff T = " + formatTwoDecimals(t1 - t2) +
           "(" + unit + ")";
}

QString voltageCursorCaption(double voltsPerDiv, double y1, double y2) {
    const double p1 = y1 * voltsPerDiv / kUnitsPerDivision;
    const double p2 = y2 * voltsPerDiv / kUnitsPerDivision;
    return QStringLiteral("P1 = ") + formatTwoDecimals(p1) + "(V)  ,  " + "P2 = " + formatTwoDecimals(p2) +
           "(V)        " + "Diff V = " + formatTwoDecimals(p1 - p2) + "(V)";
}

CursorReadout::CursorReadout(Graph& graphDSO, TraceState& traces, const Widgets& widgets, QObject* parent)
    : QObject(parent), graph_(graphDSO), traces_(traces), w_(widgets) {
    // A button going off fires toggled too; acting only on the one going on runs one handler per
    // mode change.
    connect(&w_.opOff, &QRadioButton::toggled, this, [this](bool on) {
        if (on) opOff_Click();
    });
    connect(&w_.opTime, &QRadioButton::toggled, this, [this](bool on) {
        if (on) opTime_Click();
    });
    connect(&w_.opVoltage, &QRadioButton::toggled, this, [this](bool on) {
        if (on) opVoltage_Click();
    });
    connect(&w_.cbCurChan, &QComboBox::currentTextChanged, this, [this] { RefreshCursorReadout(); });
    connect(&graph_, &Graph::cursorMoved, this, [this] { RefreshCursorReadout(); });
    // "Off" is selected before the user picks a mode: no cursor stands on the graph.
    if (w_.opOff.isChecked()) {
        graph_.setCursorVisible(1, false);
        graph_.setCursorVisible(2, false);
    }
}

void CursorReadout::opOff_Click() {
    graph_.setCursorVisible(1, false);
    graph_.setCursorVisible(2, false);
    traces_.TimeCursors = false;
    RefreshCursorReadout();
}

void CursorReadout::opTime_Click() {
    for (int c = 1; c <= Graph::kCursorCount; ++c) {
        graph_.setCursorStyle(c, Graph::kCursorVertical);
        graph_.setCursorVisible(c, true);
    }
    graph_.setCursorX(1, 0);
    graph_.setCursorX(2, 50);
    traces_.TimeCursors = true;
    RefreshCursorReadout();
}

void CursorReadout::opVoltage_Click() {
    for (int c = 1; c <= Graph::kCursorCount; ++c) {
        graph_.setCursorStyle(c, Graph::kCursorHorizontal);
        graph_.setCursorVisible(c, true);
    }
    // Two and three divisions below zero. At 2 V per division P1 starts at -4, P2 at -6 and Diff V
    // at 2.
    graph_.setCursorY(1, -100);
    graph_.setCursorY(2, -150);
    traces_.TimeCursors = false;
    RefreshCursorReadout();
}

void CursorReadout::setTimeAxisCaption(const QString& caption) {
    timeAxisCaption_ = caption;
    // In a cursor mode the caption is only stored, so the readout stays; opOff_Click brings it out
    // through RefreshCursorReadout.
    if (w_.opOff.isChecked()) graph_.setAxisCaption(Graph::Axis::X, caption);
}

double CursorReadout::voltsPerDivision(const QString& label) {
    // A null QString equals an empty one, so the isNull test keeps an empty label from matching
    // while none is remembered.
    if (!unparsedLabel_.isNull() && label == unparsedLabel_) return 0.0;
    try {
        // A trial parse whose result is dropped: it only decides whether to remember the label.
        // The first failure still goes on to ParseScaleLabel below; repeats return 0 above until
        // another label is tried.
        scaleLabelNumber(label);
        unparsedLabel_ = QString();
    } catch (const Failure&) {
        unparsedLabel_ = label;
    }
    return ParseScaleLabel(label);
}

void CursorReadout::RefreshCursorReadout() {
    // Off must be tested first, because TimeCursors is false in both off and voltage mode.
    if (w_.opOff.isChecked()) {
        graph_.setAxisCaption(Graph::Axis::X, timeAxisCaption_);
        return;
    }
    if (traces_.TimeCursors) {
        graph_.setAxisCaption(Graph::Axis::X,
                              timeCursorCaption(w_.lblTime.text(), graph_.cursorX(1), graph_.cursorX(2)));
        return;
    }
    const QLabel& source = w_.cbCurChan.currentText() == QLatin1String("1") ? w_.lblChan1 : w_.lblChan2;
    graph_.setAxisCaption(Graph::Axis::X, voltageCursorCaption(voltsPerDivision(source.text()),
                                                               graph_.cursorY(1), graph_.cursorY(2)));
}

}  // namespace vq
