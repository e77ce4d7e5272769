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
#include <cmath>
#include <optional>

namespace vq {

namespace {

// The characters of a trace's values; no pair of them forms a ligature.
constexpr QStringView kNumberChars = u"0123456789,-";
constexpr int kInkReach = 3;  // pixels a glyph may reach past its row
constexpr int kMargin = 2;    // pixels between the text and each side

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
    measureRows();
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void TextBox::measureRows() {
    const QFontMetrics metrics(font());
    lineHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
}

TextBox::Cells& TextBox::cells() const {
    const QFont face = font();
    if (cells_ && cells_->font == face) return *cells_;
    Cells c;
    c.font = face;
    // Advances are fractional: whole-pixel cells would let a long row run past the edge.
    const QFontMetricsF precise(face);
    for (int ch = 0; ch < 256; ++ch) c.latinAdvances[ch] = precise.horizontalAdvance(QChar(ch));

    // Shaping a row of 80 numbers costs more than drawing it; their glyphs never change.
    c.rawFont = QRawFont::fromFont(face);
    c.numberGlyphs = c.rawFont.glyphIndexesForString(kNumberChars.toString());
    for (const QPointF& advance : c.rawFont.advancesForGlyphIndexes(c.numberGlyphs))
        c.numberAdvances.append(advance.x());
    const bool complete = c.numberGlyphs.size() == kNumberChars.size() &&
                          std::find(c.numberGlyphs.begin(), c.numberGlyphs.end(), 0u) == c.numberGlyphs.end();
    if (!complete) c.numberGlyphs.clear();
    cells_ = std::move(c);
    return *cells_;
}

double TextBox::meanAdvance() const {
    const QFont face = font();
    if (!meanAdvance_ || meanAdvance_->first != face) {
        QString printable;
        for (char c = 0x20; c < 0x7F; ++c) printable += QLatin1Char(c);
        meanAdvance_.emplace(
            face, std::max(1.0, QFontMetricsF(face).horizontalAdvance(printable) / printable.size()));
    }
    return meanAdvance_->second;
}

void TextBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureRows();
        relayout();
        viewport()->update();
    }
}

QSize TextBox::sizeForCells(int columns, int rows) const {
    return {int(std::ceil(columns * meanAdvance())) + 2 * (kMargin + frameWidth()),
            rows * lineHeight_ + 2 * frameWidth()};
}

void TextBox::setPreferredCells(int columns, int rows) {
    preferredColumns_ = columns;
    preferredRows_ = rows;
    updateGeometry();
}

QSize TextBox::sizeHint() const {
    return sizeForCells(preferredColumns_, preferredRows_);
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

// A margin on each side; a partly visible character is never drawn.
double TextBox::rowRoom() const {
    return viewport()->width() - 2 * kMargin;
}

// The advance of the `length` code units at `at`: one character, or a surrogate pair.
double TextBox::advance(Cells& measured, qsizetype at, qsizetype length) const {
    const QChar c = text_[at];
    if (length == 1 && c.unicode() < 256) return measured.latinAdvances[c.unicode()];
    const QString character = text_.mid(at, length);
    auto known = measured.otherAdvances.constFind(character);
    if (known == measured.otherAdvances.cend())
        known = measured.otherAdvances.insert(character, QFontMetricsF(font()).horizontalAdvance(character));
    return *known;
}

// Splits the text at its line ends (CR LF, LF or CR) and wraps each line
// before the character that would cross the row's room; a row holds at least
// one character, and a surrogate pair is never split.
void TextBox::relayout() {
    rows_.clear();
    const double room = rowRoom();
    const qsizetype n = text_.size();
    // The font is measured only for text to wrap.
    Cells* const measured = n > 0 ? &cells() : nullptr;
    const auto isLineEnd = [this](qsizetype i) {
        return text_[i] == QLatin1Char('\r') || text_[i] == QLatin1Char('\n');
    };
    qsizetype start = 0;
    for (;;) {
        qsizetype rowStart = start;
        qsizetype end = start;
        double x = 0.0;
        while (end < n && !isLineEnd(end)) {
            // Nearly every character is Latin-1, looked up in place.
            const char16_t c = text_[end].unicode();
            qsizetype length = 1;
            double width;
            if (c < 256) {
                width = measured->latinAdvances[c];
            } else {
                if (QChar::isHighSurrogate(c) && end + 1 < n && text_[end + 1].isLowSurrogate()) length = 2;
                width = advance(*measured, end, length);
            }
            if (x + width > room && end > rowStart) {
                rows_.append({rowStart, end - rowStart});
                rowStart = end;
                x = 0.0;
            }
            x += width;
            end += length;
        }
        rows_.append({rowStart, end - rowStart});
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
    const Cells& c = cells();
    if (c.numberGlyphs.isEmpty()) return false;
    runGlyphs_.resize(row.size());
    runPositions_.resize(row.size());
    double x = 0.0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const qsizetype k = kNumberChars.indexOf(row[i]);
        if (k < 0) return false;
        runGlyphs_[i] = c.numberGlyphs[k];
        runPositions_[i] = QPointF(x, 0.0);
        x += c.numberAdvances[k];
    }
    if (run_.rawFont() != c.rawFont) run_.setRawFont(c.rawFont);
    run_.setGlyphIndexes(runGlyphs_);
    run_.setPositions(runPositions_);
    painter.drawGlyphRun(origin, run_);
    return true;
}

void TextBox::drawRows(QPainter& painter, int r, int from, int to) {
    const int first = verticalScrollBar()->value();
    for (int k = std::max(0, from); k < to && first + k < rows_.size(); ++k) {
        const Row& row = rows_[first + k];
        // An empty row draws nothing; the font need not be measured for it.
        if (row.length == 0) continue;
        const QStringView text = QStringView(text_).mid(row.start, row.length);
        const QPointF origin(kMargin, (k - r) * lineHeight_ + ascent_);
        if (!drawNumberRow(painter, origin, text)) painter.drawText(origin, text.toString());
    }
}

const QImage& TextBox::band(int r, const QColor& background) {
    const BandLook look{font(), palette().color(QPalette::Text), background, viewport()->width(),
                        viewport()->devicePixelRatioF()};
    if (bandLook_ != look) {
        bands_.clear();
        bandLook_ = look;
    }
    // The texts of the rows before, at and after r; a row past the text is none.
    const int first = verticalScrollBar()->value();
    QString key;
    for (int k = first + r - 1; k <= first + r + 1; ++k) {
        if (k >= 0 && k < rows_.size()) key += QStringView(text_).mid(rows_[k].start, rows_[k].length);
        key += QChar(k >= 0 && k < rows_.size() ? u'\n' : u'\0');
    }
    if (const QImage* kept = bands_.object(key)) return *kept;
    auto* image = new QImage(QSize(look.width, lineHeight_) * look.scale, QImage::Format_RGB32);
    image->setDevicePixelRatio(look.scale);
    image->fill(background);
    QPainter painter(image);
    painter.setFont(QFont(font(), viewport()));
    painter.setPen(look.text);
    drawRows(painter, r, r - 1, r + 2);
    painter.end();
    bands_.insert(key, image);
    return *image;
}

void TextBox::paintEvent(QPaintEvent* event) {
    if (rows_.isEmpty() || text_.isEmpty()) return;  // the background is all there is
    QPainter painter(viewport());
    const int visibleRows = viewport()->height() / lineHeight_ + 1;
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    if (background.style() == Qt::SolidPattern && background.isOpaque()) {
        const int from = std::max(0, event->rect().top() / lineHeight_);
        const int to = std::min(visibleRows, event->rect().bottom() / lineHeight_ + 1);
        // Bands past the text's last row show only the background, already there.
        const int last = std::min(to, int(rows_.size()) - verticalScrollBar()->value() + 1);
        for (int r = from; r < last; ++r)
            painter.drawImage(QPoint(0, r * lineHeight_), band(r, background.color()));
        return;
    }
    // A patterned background is drawn beneath by the viewport; the rows that can
    // reach into the area to be drawn go over it.
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = event->rect().adjusted(0, -kInkReach, 0, kInkReach);
    const int from = std::max(0, area.top() / lineHeight_);
    const int to = std::min(visibleRows, area.bottom() / lineHeight_ + 1);
    drawRows(painter, 0, from, to);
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
