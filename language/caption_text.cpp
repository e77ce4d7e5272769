#include "language/caption_text.h"

#include "language/caption_key.h"
#include "platform/printable.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QStringList>

namespace vq {
namespace {

const char kCaptionProperty[] = "caption";
const QString kLineEnd = QStringLiteral("\r\n");

// A caption longer than any translation needs would only widen its window
// past the screen (a 64 KB caption took seconds to lay out).
QString bounded(const QString& caption) {
    if (caption.size() <= kMaxCaptionLength) return caption;
    return caption.left(kMaxCaptionLength - 1) + QChar(0x2026);
}

bool hasCaptionProperty(const QObject* control) {
    return control->metaObject()->indexOfProperty(kCaptionProperty) >= 0;
}

// Lines end with CR LF; a bare LF is taken as a line end too, and text after
// the last line end is the last line.
QStringList splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
    return lines;
}

}  // namespace

bool hasCaption(const QObject* control) {
    if (!control) return false;
    return hasCaptionProperty(control) || dynamic_cast<const CaptionKey*>(control) ||
           qobject_cast<const QAction*>(control) || qobject_cast<const QAbstractButton*>(control) ||
           qobject_cast<const QLabel*>(control) || qobject_cast<const QGroupBox*>(control) ||
           qobject_cast<const QMenu*>(control);
}

QString captionOf(const QObject* control) {
    if (!control) return {};
    if (hasCaptionProperty(control)) return control->property(kCaptionProperty).toString();
    if (auto* key = dynamic_cast<const CaptionKey*>(control)) return key->text();
    if (auto* action = qobject_cast<const QAction*>(control)) return action->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control)) return frame->title();
    if (auto* menu = qobject_cast<const QMenu*>(control)) return menu->title();
    return {};
}

void setCaptionOf(QObject* control, const QString& caption) {
    if (!control) return;
    if (hasCaptionProperty(control))
        control->setProperty(kCaptionProperty, caption);
    else if (auto* key = dynamic_cast<CaptionKey*>(control))
        key->setText(caption);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(caption);
    else if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(caption);
}

CaptionText::CaptionText(const QString& text) {
    for (const QString& raw : splitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;  // spacing between lines renames nothing and blocks nothing
        Line parsed;
        const bool header = line.startsWith(QStringLiteral("//"));
        const QString body = header ? line.mid(2) : line;
        const qsizetype c1 = body.indexOf(QLatin1Char(','));
        const qsizetype c2 = c1 < 0 ? -1 : body.indexOf(QLatin1Char(','), c1 + 1);
        parsed.header = header;
        parsed.hasCaption = c2 >= 0;
        if (header) {
            parsed.name = QStringLiteral("frm") + (c1 < 0 ? body : body.left(c1)).trimmed();
            // A window's title reaches the window manager: control characters go escaped, as the log writes
            // them.
            if (parsed.hasCaption) parsed.caption = bounded(printable(body.mid(c2 + 1).trimmed()));
        } else {
            // A line without both commas has no caption and so renames nothing.
            parsed.matchable = parsed.hasCaption;
            parsed.name = body.left(c1);
            parsed.caption = bounded(body.mid(c2 + 1));
        }
        lines_.append(parsed);
    }
}

bool CaptionText::applyTo(CaptionWindow& window) const {
    const QString name = window.windowName();
    qsizetype at = 0;
    while (at < lines_.size() && !(lines_[at].header && lines_[at].name == name)) ++at;
    if (at == lines_.size()) return false;
    if (lines_[at].hasCaption) window.setWindowCaption(lines_[at].caption);

    // Lines must follow the window's order: a line waits for the control it
    // names, so one naming an earlier control ends the section in effect.
    ++at;
    for (QObject* control : window.captionControls()) {
        if (at >= lines_.size() || lines_[at].header) break;
        const Line& line = lines_[at];
        if (control && line.matchable && line.name == control->objectName()) {
            setCaptionOf(control, line.caption);
            ++at;
        }
    }
    return true;
}

bool LoadCaptions(CaptionWindow& window, const QString& captionText) {
    return CaptionText(captionText).applyTo(window);
}

QString DumpCaptions(const CaptionWindow& window) {
    // The header repeats the caption in the unread field, so the template
    // can be used as a section as it stands.
    const QString caption = window.windowCaption();
    QString text = QStringLiteral("// ") + window.windowName().mid(3) + QLatin1Char(',') + caption +
                   QLatin1Char(',') + caption + kLineEnd;
    for (const QObject* control : window.captionControls()) {
        if (!hasCaption(control)) continue;
        const QString own = captionOf(control);
        text += control->objectName() + QLatin1Char(',') + own + QLatin1Char(',') + own + kLineEnd;
    }
    return text;
}

QString plainCaption(const QString& caption) {
    static const QRegularExpression appended(QStringLiteral("\\s*\\(&[^&)]\\)$"));
    QString plain = caption;
    plain.remove(appended);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (plain[i] == QLatin1Char('&'))
            plain.remove(i, 1);  // the character after it stays, "&" of "&&" too
    return plain;
}

}  // namespace vq
