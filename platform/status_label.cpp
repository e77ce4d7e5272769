#include "platform/status_label.h"

#include "platform/accessible_controls.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr int kInkReach = 3;  // pixels a glyph may reach past its advance

// A status's numbers change every time; each of their characters is a
// piece of its own, shaped once, and none of them join or kern in a font.
bool isNumberChar(QChar c) {
    return c.isDigit() || c == QLatin1Char(':') || c == QLatin1Char('.');
}

bool hasRightToLeft(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return true;
            default:
                return false;
        }
    });
}

// Pieces of a status text: each number character alone, each run of other characters whole.
QList<QString> piecesOf(const QString& text) {
    QList<QString> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && !isNumberChar(text[i])) continue;
        if (i > start) pieces.append(text.mid(start, i - start));
        if (!end) pieces.append(text.mid(i, 1));
        start = i + 1;
    }
    return pieces;
}

}  // namespace

StatusLabel::StatusLabel(QWidget* parent) : QWidget(parent) {
    installAccessibleControls();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Every pixel is painted here, from the copy of what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool StatusLabel::setText(const QString& text) {
    if (text == text_) return false;
    const QList<Placed> before = std::move(placed_);
    const double widthBefore = width_;
    const bool wholeBefore = whole_;
    const QSize hintBefore = sizeHint();
    text_ = text;
    widest_ = std::max(widest_, layOut());
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (whole_ || wholeBefore)
        update();
    else
        repaintChanges(before, widthBefore);
    if (sizeHint() != hintBefore) updateGeometry();
    return sizeHint().width() > width();
}

QSize StatusLabel::sizeHint() const {
    return {int(std::ceil(widest_)), int(std::ceil(QFontMetricsF(font()).height()))};
}

const StatusLabel::Shaped& StatusLabel::shaped(const QString& piece) {
    if (const auto found = shapes_.constFind(piece); found != shapes_.cend()) return *found;
    // A label shows a few texts; one that is given ever new words keeps only the latest.
    if (shapes_.size() > 256) shapes_.clear();
    QTextLayout layout(piece, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped s;
    s.advance = line.isValid() ? line.horizontalAdvance() : 0.0;
    s.room = piece.size() == 1 && piece[0].isDigit() ? std::max(s.advance, digitRoom_) : s.advance;
    // Positions from the baseline, so pieces in fonts of other heights share it.
    const double ascent = line.isValid() ? line.ascent() : 0.0;
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions) p.ry() -= ascent;
        run.setPositions(positions);
        s.runs.append(run);
    }
    return *shapes_.insert(piece, s);
}

double StatusLabel::layOut() {
    placed_.clear();
    const QFontMetricsF metrics(font());
    whole_ = hasRightToLeft(text_);
    if (whole_) return width_ = metrics.horizontalAdvance(text_);
    if (digitRoom_ == 0.0)
        for (char digit = '0'; digit <= '9'; ++digit)
            digitRoom_ = std::max(digitRoom_, metrics.horizontalAdvance(QLatin1Char(digit)));
    double x = 0.0;
    double room = 0.0;
    for (const QString& piece : piecesOf(text_)) {
        const Shaped& s = shaped(piece);
        placed_.append({piece, s, x});
        x += s.advance;
        room += s.room;
    }
    width_ = x;
    return room;
}

// The pieces that are not where they were, as they were and as they are.
void StatusLabel::repaintChanges(const QList<Placed>& before, double widthBefore) {
    QRegion dirty;
    const auto mark = [this, &dirty](double from, double to) {
        const int left = int(std::floor(from)) - kInkReach;
        dirty += QRect(left, 0, int(std::ceil(to)) + kInkReach - left, height());
    };
    for (qsizetype i = 0; i < std::max(before.size(), placed_.size()); ++i) {
        const Placed* was = i < before.size() ? &before[i] : nullptr;
        const Placed* is = i < placed_.size() ? &placed_[i] : nullptr;
        if (was && is && *was == *is) continue;
        if (was) mark(was->x, was->x + was->shape.advance);
        if (is) mark(is->x, is->x + is->shape.advance);
    }
    if (widthBefore > width_) mark(width_, widthBefore);
    update(dirty);
}

void StatusLabel::moveEvent(QMoveEvent*) {
    // Qt moves an opaque widget's pixels along, but what lay beneath them stayed behind.
    update();
}

void StatusLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Moved with a parent, the label is drawn whole over what now lies beneath it.
    if (place() != beneathPlace_ && !event->region().contains(rect())) update();
    drawBeneath(painter);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    const double baseline = std::round((height() - metrics.height()) / 2.0) + std::round(metrics.ascent());
    if (whole_) {
        painter.setFont(font());
        painter.drawText(QPointF(0.0, baseline), text_);
        return;
    }
    // Only the glyphs that reach into the area to be drawn, gathered into one run per font.
    const QRegion& area = event->region();
    const auto reaches = [this, &area](double from, double to) {
        const int left = int(std::floor(from)) - kInkReach;
        return area.intersects(QRect(left, 0, int(std::ceil(to)) + kInkReach - left, height()));
    };
    batches_.clear();
    for (const Placed& p : placed_) {
        if (!reaches(p.x, p.x + p.shape.advance)) continue;
        for (const QGlyphRun& run : p.shape.runs) {
            const QRawFont font = run.rawFont();
            auto batch = std::find_if(batches_.begin(), batches_.end(),
                                      [&font](const Batch& b) { return b.font == font; });
            if (batch == batches_.end()) batch = batches_.insert(batches_.end(), Batch{font, {}, {}});
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                // A glyph ends where the next begins, the last where its piece does.
                const double x = p.x + positions[i].x();
                const double end = i + 1 < glyphs.size() ? p.x + positions[i + 1].x() : p.x + p.shape.advance;
                if (!reaches(std::min(x, end), std::max(x, end))) continue;
                batch->glyphs.append(glyphs[i]);
                batch->positions.append(positions[i] + QPointF(p.x, 0.0));
            }
        }
    }
    for (const Batch& b : batches_) {
        QGlyphRun run;
        run.setRawFont(b.font);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        painter.drawGlyphRun(QPointF(0.0, baseline), run);
    }
}

StatusLabel::Place StatusLabel::place() const {
    const QWidget* top = window();
    return {mapTo(top, QPoint(0, 0)), top->size(), size(), top->isActiveWindow()};
}

// What the parents would paint under the label, painted from a copy taken
// once for its place: Qt paints no parent under an opaque widget.
void StatusLabel::drawBeneath(QPainter& painter) {
    const Place now = place();
    if (beneath_.isNull() || now != beneathPlace_) {
        const double ratio = devicePixelRatioF();
        beneath_ = QPixmap(size() * ratio);
        beneath_.setDevicePixelRatio(ratio);
        // Opaque: drawing it is a copy, not a blend, and a parent that paints
        // no background leaves the window colour, not what lay there before.
        beneath_.fill(palette().color(QPalette::Window));
        QList<QWidget*> parents;
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            parents.prepend(w);
        QPainter copy(&beneath_);
        for (QWidget* w : parents)
            w->render(&copy, QPoint(), QRegion(QRect(mapTo(w, QPoint(0, 0)), size())),
                      QWidget::DrawWindowBackground);
        beneathPlace_ = now;
    }
    painter.drawPixmap(0, 0, beneath_);
}

void StatusLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // Other glyphs and widths: the widest so far is measured again.
            shapes_.clear();
            digitRoom_ = 0.0;
            widest_ = layOut();
            updateGeometry();
            [[fallthrough]];
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
        case QEvent::ParentChange:
            beneath_ = QPixmap();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

}  // namespace vq
