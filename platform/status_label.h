#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRawFont>
#include <QString>
#include <QWidget>

namespace vq {

// A one-line label for a status whose text changes every second or so, such
// as a running time and a count. Shaping a line of text costs far more than
// drawing it, so each piece of the text (a run of words, a digit) is shaped
// once and drawn again from its glyphs. A new text repaints only the pieces
// that changed, over a copy of what lies beneath the label, and the label
// holds its widest size so far with room for the widest digits, so a
// running count lays out and paints none of its parents.
class StatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // Returns true when the label is narrower than its text needs: its
    // size hint has grown, and its parent must make room.
    bool setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A piece shaped once: its glyphs from the piece's start on the
    // baseline, its advance, and the room it asks for (a digit the widest
    // digit's).
    struct Shaped {
        QList<QGlyphRun> runs;
        double advance = 0.0;
        double room = 0.0;
    };
    struct Placed {
        QString piece;
        Shaped shape;
        double x = 0.0;
        bool operator==(const Placed& o) const { return piece == o.piece && x == o.x; }
    };
    // Where the copy of what lies beneath was taken: it holds while these do.
    struct Place {
        QPoint inWindow;
        QSize window;
        QSize size;
        bool active = false;
        bool operator==(const Place&) const = default;
    };

    const Shaped& shaped(const QString& piece);
    // Places the text's pieces; returns the room the text asks for.
    double layOut();
    void repaintChanges(const QList<Placed>& before, double widthBefore);
    void drawBeneath(QPainter& painter);
    Place place() const;

    QString text_;
    QList<Placed> placed_;
    double width_ = 0.0;  // of the text as drawn
    bool whole_ = false;  // right-to-left text, drawn as a whole
    double widest_ = 0.0;
    double digitRoom_ = 0.0;
    QHash<QString, Shaped> shapes_;
    QPixmap beneath_;
    Place beneathPlace_;
    // The glyphs one paint draws, per font.
    struct Batch {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    QList<Batch> batches_;
};

}  // namespace vq
