#include "platform/text_box.h"

#include "platform/accessible_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <optional>

namespace vq {

namespace {

// The characters of a trace's values; no pair of them forms a ligature.
constexpr QStringView kNumberChars = u"0123456789,-";
constexpr int kInkReach = 3;  // pixels a glyph may reach past its row

// A scroll bar that is drawn again only when what it shows changes. Texts of
// a few rows more or less leave its handle where it was, and a box whose
// text is replaced a few times a second would otherwise repaint it, with
// the frame beneath, every time.
class SteadyScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        if (painted_ && *painted_ == look()) return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override {
        QScrollBar::paintEvent(event);
        painted_ = look();
    }
    void changeEvent(QEvent* event) override {
        painted_.reset();
        QScrollBar::changeEvent(event);
    }

private:
    struct Look {
        QRect handle;
        bool atMinimum;
        bool atMaximum;
        bool operator==(const Look&) const = default;
    };
    Look look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }
    std::optional<Look> painted_;
};

}  // namespace

TextBox::TextBox(QWidget* parent) : QAbstractScrollArea(parent) {
    installAccessibleControls();
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    measureFont();
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void TextBox::measureFont() {
    const QFont fixed = font();
    const QFontMetrics metrics(fixed);
    // Advances are fractional: whole-pixel cells would let a long row run past the edge.
    const QFontMetricsF cell(fixed);
    // The cell is the widest Latin-1 glyph: every character the line carries
    // fits its cell even where the "fixed" system font is not truly fixed.
    charWidth_ = 1.0;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c >= 0xA0) charWidth_ = std::max(charWidth_, cell.horizontalAdvance(QChar(c)));
    lineHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();

    // Shaping a row of 80 numbers costs more than drawing it; their glyphs never change.
    rawFont_ = QRawFont::fromFont(fixed);
    numberGlyphs_ = rawFont_.glyphIndexesForString(kNumberChars.toString());
    numberAdvances_.clear();
    for (const QPointF& advance : rawFont_.advancesForGlyphIndexes(numberGlyphs_))
        numberAdvances_.append(advance.x());
    const bool complete = numberGlyphs_.size() == kNumberChars.size() &&
                          std::find(numberGlyphs_.begin(), numberGlyphs_.end(), 0u) == numberGlyphs_.end();
    if (!complete) numberGlyphs_.clear();
    run_.setRawFont(rawFont_);
}

void TextBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        relayout();
        viewport()->update();
    }
}

QSize TextBox::sizeHint() const {
    return {int(80 * charWidth_), 4 * lineHeight_ + 2 * frameWidth()};
}

void TextBox::setPlainText(const QString& text) {
    const Shown before{text_, rows_, verticalScrollBar()->value()};
    text_ = text;
    relayout();
    verticalScrollBar()->setValue(0);
    repaintChangedRows(before);
}

void TextBox::appendPlainText(const QString& text) {
    const Shown before{text_, rows_, verticalScrollBar()->value()};
    if (!text_.isEmpty() && !text_.endsWith(QLatin1Char('\n'))) text_ += QStringLiteral("\r\n");
    text_ += text;
    relayout();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    repaintChangedRows(before);
}

// Only the visible rows whose text differs from what they showed are drawn again.
void TextBox::repaintChangedRows(const Shown& before) {
    const auto rowText = [](const QString& text, const QList<Row>& rows, qsizetype i) {
        return i < rows.size() ? std::optional(QStringView(text).mid(rows[i].start, rows[i].length))
                               : std::nullopt;
    };
    const int first = verticalScrollBar()->value();
    const int visibleRows = viewport()->height() / lineHeight_ + 1;
    QRect changed;
    for (int r = 0; r < visibleRows; ++r)
        if (rowText(before.text, before.rows, before.first + r) != rowText(text_, rows_, first + r))
            changed |= QRect(0, r * lineHeight_, viewport()->width(), lineHeight_);
    // A glyph may reach a little past its row.
    if (!changed.isEmpty()) viewport()->update(changed.adjusted(0, -kInkReach, 0, kInkReach));
}

// Two pixels of margin on each side; a partly visible character is never drawn.
int TextBox::columns() const {
    return std::max(1, int((viewport()->width() - 4) / charWidth_));
}

// Splits the text at its line ends (CR LF, LF or CR) and wraps each line at
// the box's width in whole characters.
void TextBox::relayout() {
    rows_.clear();
    const int width = columns();
    const qsizetype n = text_.size();
    const auto isLineEnd = [this](qsizetype i) {
        return text_[i] == QLatin1Char('\r') || text_[i] == QLatin1Char('\n');
    };
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < n && !isLineEnd(end)) ++end;
        if (end == start) rows_.append({start, 0});
        for (qsizetype s = start; s < end; s += width) rows_.append({s, std::min<qsizetype>(width, end - s)});
        if (end >= n) break;
        const bool crlf =
            text_[end] == QLatin1Char('\r') && end + 1 < n && text_[end + 1] == QLatin1Char('\n');
        start = end + (crlf ? 2 : 1);
        if (start >= n) break;  // a final line end opens no further row
    }
    const int visibleRows = std::max(1, viewport()->height() / lineHeight_);
    verticalScrollBar()->setRange(0, std::max<int>(0, int(rows_.size()) - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    verticalScrollBar()->setSingleStep(1);
}

bool TextBox::drawNumberRow(QPainter& painter, const QPointF& origin, QStringView row) {
    if (numberGlyphs_.isEmpty()) return false;
    runGlyphs_.resize(row.size());
    runPositions_.resize(row.size());
    double x = 0.0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const qsizetype k = kNumberChars.indexOf(row[i]);
        if (k < 0) return false;
        runGlyphs_[i] = numberGlyphs_[k];
        runPositions_[i] = QPointF(x, 0.0);
        x += numberAdvances_[k];
    }
    run_.setGlyphIndexes(runGlyphs_);
    run_.setPositions(runPositions_);
    painter.drawGlyphRun(origin, run_);
    return true;
}

void TextBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int first = verticalScrollBar()->value();
    const int visibleRows = viewport()->height() / lineHeight_ + 1;
    // The rows that can reach into the area to be drawn.
    const QRect area = event->rect().adjusted(0, -kInkReach, 0, kInkReach);
    const int from = std::max(0, area.top() / lineHeight_);
    const int to = std::min(visibleRows, area.bottom() / lineHeight_ + 1);
    for (int r = from; r < to && first + r < rows_.size(); ++r) {
        const Row& row = rows_[first + r];
        const QStringView text = QStringView(text_).mid(row.start, row.length);
        const QPointF origin(2, r * lineHeight_ + ascent_);
        if (!drawNumberRow(painter, origin, text)) painter.drawText(origin, text.toString());
    }
}

void TextBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

QStringList TextBox::rows() const {
    QStringList out;
    for (const Row& row : rows_) out.append(text_.mid(row.start, row.length));
    return out;
}

void TextBox::copyAll() const {
    QApplication::clipboard()->setText(text_);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("Copy All"), this, &TextBox::copyAll)->setEnabled(!text_.isEmpty());
    menu.exec(event->globalPos());
}

}  // namespace vq
