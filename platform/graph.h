#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

namespace vq {

// The oscilloscope screen: six plots on a 10 x 8 division graticule of
// 50 units per division, two draggable cursors and an X axis caption that
// doubles as the cursor readout. Plot and cursor indices start at 1; an
// index out of range raises vq::Failure.
class Graph : public QWidget {
    Q_OBJECT

public:
    enum class Axis { X, Y1, Y2 };

    static constexpr int kPlotCount = 6;
    static constexpr int kCursorCount = 2;

    static constexpr int kLineNone = 0;
    static constexpr int kLineSolid = 1;
    static constexpr int kLineDotted = 2;  // any other code is drawn dotted too
    static constexpr int kPointNone = 0;
    static constexpr int kPointDot = 21;
    static constexpr int kCursorVertical = 2;
    static constexpr int kCursorHorizontal = 6;

    explicit Graph(QWidget* parent = nullptr);
    ~Graph() override;

    int plotIndex(const QString& name) const;  // 0 when no plot has that name
    QString plotName(int index) const;

    void setPlotData(int index, const QVector<double>& x, const QVector<double>& y);
    // Y alone: the X values are -250, -249, ... one per value.
    void setPlotData(int index, const QVector<double>& y);
    QVector<QPointF> plotData(int index) const;

    bool plotVisible(int index) const;
    void setPlotVisible(int index, bool visible);
    QColor plotColor(int index) const;
    void setPlotColor(int index, const QColor& color);
    double plotLineWidth(int index) const;
    void setPlotLineWidth(int index, double width);
    int plotLineStyle(int index) const;
    void setPlotLineStyle(int index, int code);
    int plotPointStyle(int index) const;
    void setPlotPointStyle(int index, int code);

    QString axisCaption(Axis axis) const;
    void setAxisCaption(Axis axis, const QString& caption);
    double axisMinimum(Axis axis) const;
    double axisMaximum(Axis axis) const;
    bool axisVisible(Axis axis) const;
    void setAxisVisible(Axis axis, bool visible);
    QColor axisGridColor(Axis axis) const;
    void setAxisGridColor(Axis axis, const QColor& color);

    void setCursorPosition(int cursor, double x, double y);
    double cursorX(int cursor) const;
    double cursorY(int cursor) const;
    void setCursorX(int cursor, double x);
    void setCursorY(int cursor, double y);
    bool cursorVisible(int cursor) const;
    void setCursorVisible(int cursor, bool visible);
    int cursorStyle(int cursor) const;
    void setCursorStyle(int cursor, int code);

    QColor plotAreaColor() const;
    void setPlotAreaColor(const QColor& color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    bool frameVisible() const;
    void setFrameVisible(bool visible);

    // The whole control as a picture, at its own size or at another; a larger
    // picture shows the control scaled up, as a printout needs it.
    QImage image() const;
    QImage image(const QSize& size) const;

    // Draws at once; every setter otherwise queues one redraw for the next event loop pass.
    void replotNow();

    QSize sizeHint() const override;

signals:
    void cursorMoved(int cursor, double x, double y, bool tracking);
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vq
