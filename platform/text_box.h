#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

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
    // What the box needs of its font to wrap and draw text, measured the
    // first time it is needed in a font and kept for it: a box that shows no
    // text never needs it.
    struct Cells {
        QFont font;
        // Advances of the Latin-1 characters, which nearly all text holds, and of any other met.
        std::array<double, 256> latinAdvances{};
        QHash<QString, double> otherAdvances;
        // Glyph and advance of each character of kNumberChars.
        QRawFont rawFont;
        QList<quint32> numberGlyphs;
        QList<double> numberAdvances;
    };
    Cells& cells() const;
    // Draws the view's rows `from` up to `to`, placed as they lie in the band
    // of row `r`, whose top is the painter's origin.
    void drawRows(QPainter& painter, int r, int from, int to);
    // The band of row `r` as drawn on the box's background, kept for its
    // texts (its own and its neighbours', whose ink may reach into it).
    const QImage& band(int r, const QColor& background);
    // What the kept bands were drawn with; they go when it changes.
    struct BandLook {
        QFont font;
        QColor text;
        QColor background;
        int width;
        double scale;
        bool operator==(const BandLook&) const = default;
    };
    // A fixed pitch font's cell; for a font that is not truly fixed, the
    // width of an average character. Measured once per font.
    double meanAdvance() const;
    void measureRows();
    double advance(Cells& measured, qsizetype at, qsizetype length) const;
    // Draws a row of numbers from glyphs looked up once, as drawText would
    // place them; false when the row holds other characters.
    bool drawNumberRow(QPainter& painter, const QPointF& origin, QStringView row);

    QString text_;
    QList<Row> rows_;
    mutable std::optional<Cells> cells_;
    mutable std::optional<std::pair<QFont, double>> meanAdvance_;
    int preferredColumns_ = 80;
    int preferredRows_ = 4;
    int lineHeight_ = 1;
    int ascent_ = 0;
    // A trace's rows come back with each other block of a steady signal:
    // their bands are copied, not drawn glyph by glyph again.
    QCache<QString, QImage> bands_{kKeptBands};
    std::optional<BandLook> bandLook_;
    static constexpr int kKeptBands = 24;
    QGlyphRun run_;
    QList<quint32> runGlyphs_;
    QList<QPointF> runPositions_;
};

}  // namespace vq
