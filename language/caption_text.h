#pragma once

#include "language/caption_window.h"

#include <QList>
#include <QString>

class QObject;

namespace vq {

// Captions read from a file are cut to this many characters (the last one an ellipsis).
inline constexpr qsizetype kMaxCaptionLength = 80;

// Caption access for every kind of control that shows one: menu entries,
// buttons, check boxes and option buttons, labels, frames, menus and any
// control with a "caption" property, and caption keys. Text boxes, lists, knobs and graphs
// have none; setting their caption does nothing.
bool hasCaption(const QObject* control);
QString captionOf(const QObject* control);
void setCaptionOf(QObject* control, const QString& caption);

// A caption as a title or a file name shows it: without its mnemonic, either
// "&" before a letter ("&&" stands for "&") or a "(&X)" at its end.
QString plainCaption(const QString& caption);

// A caption file's text, split into sections once so that it can be applied
// to many windows. A section starts with "// Name,unread,caption"; each of
// its lines "control,unread,caption" renames the next control of the window
// that bears that name, in the window's order.
class CaptionText {
public:
    explicit CaptionText(const QString& text);

    // Applies the window's section; false when the text has none (the window
    // then keeps its captions).
    bool applyTo(CaptionWindow& window) const;

    bool operator==(const CaptionText&) const = default;

private:
    struct Line {
        bool header = false;
        bool matchable = false;  // a control line with the two commas a caption needs
        QString name;            // the window's name with "frm" for a header
        QString caption;
        bool hasCaption = false;
        bool operator==(const Line&) const = default;
    };
    QList<Line> lines_;
};

// Applies the section of `captionText` that belongs to the window; returns
// whether there was one.
bool LoadCaptions(CaptionWindow& window, const QString& captionText);

// A caption file section for the window as it stands: its header, then one
// line per control that has a caption, each ended by CR LF.
QString DumpCaptions(const CaptionWindow& window);

}  // namespace vq
