#pragma once

#include <QAbstractScrollArea>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QStringList>

namespace vq {

// A read-only multi-line text box for long machine-made text, such as a
// waveform's 500 values on one line. It wraps at character cells of a fixed
// pitch font and lays out only what is visible, so replacing its text many
// times a second costs next to nothing. Ctrl+C and the context menu copy the
// whole text.
class TextBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString toPlainText() const { return text_; }
    void setPlainText(const QString& text);
    void appendPlainText(const QString& text);
    void clear() { setPlainText(QString()); }

    // The text as laid out: one entry per displayed row.
    QStringList rows() const;
    // Whole characters that fit on one row.
    int columns() const;

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Row {
        qsizetype start;
        qsizetype length;
    };
    // What the box showed before its text changed.
    struct Shown {
        QString text;
        QList<Row> rows;
        int first;
    };
    void relayout();
    void repaintChangedRows(const Shown& before);
    void copyAll() const;
    void measureFont();
    // Draws a row of numbers from glyphs looked up once, as drawText would
    // place them; false when the row holds other characters.
    bool drawNumberRow(QPainter& painter, const QPointF& origin, QStringView row);

    QString text_;
    QList<Row> rows_;
    double charWidth_ = 1.0;
    int lineHeight_ = 1;
    int ascent_ = 0;
    // Glyph and advance of each character of kNumberChars in the box's font.
    QRawFont rawFont_;
    QList<quint32> numberGlyphs_;
    QList<double> numberAdvances_;
    QGlyphRun run_;
    QList<quint32> runGlyphs_;
    QList<QPointF> runPositions_;
};

}  // namespace vq
