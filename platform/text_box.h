#pragma once

#include <QAbstractScrollArea>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <array>

namespace vq {

// A read-only multi-line text box for long machine-made text, such as a
// waveform's 500 values on one line. It wraps each line where its next
// character would cross the right edge, measured in the box's font, and lays
// out only what is visible, so replacing its text many times a second costs
// next to nothing. Ctrl+C and the context menu copy the whole text.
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
    // Pixels a row's text may take.
    double rowRoom() const;

    // The box's size that shows `rows` rows of `columns` average characters of its font.
    QSize sizeForCells(int columns, int rows) const;
    // What sizeHint asks for, in those cells; 80 x 4 unless set.
    void setPreferredCells(int columns, int rows);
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
    double advance(qsizetype at, qsizetype length) const;
    // Draws a row of numbers from glyphs looked up once, as drawText would
    // place them; false when the row holds other characters.
    bool drawNumberRow(QPainter& painter, const QPointF& origin, QStringView row);

    QString text_;
    QList<Row> rows_;
    // Advances of the Latin-1 characters, which nearly all text holds, and of any other met.
    std::array<double, 256> latinAdvances_{};
    mutable QHash<QString, double> otherAdvances_;
    double meanAdvance_ = 1.0;
    int preferredColumns_ = 80;
    int preferredRows_ = 4;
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
