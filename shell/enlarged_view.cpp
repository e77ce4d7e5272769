/*
 * Hides the controls around the graph and shows them again, remembering which ones it hid itself.
 * Calling enlarge() or restore() twice in a row has no further effect.
 */
#include "shell/enlarged_view.h"

namespace vq {

EnlargedView::EnlargedView(QList<QWidget*> beside, QList<QWidget*> reserved, QObject* parent)
    : QObject(parent) {
    // Held as QPointer, a control destroyed later reads as null and is skipped.
    for (QWidget* w : beside) beside_.append(w);
    for (QWidget* w : reserved) reserved_.append(w);
}

namespace {

void keepRowWhenHidden(QWidget& w, bool keep) {
    QSizePolicy policy = w.sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    w.setSizePolicy(policy);
}

}  // namespace

void EnlargedView::toggle() {
    if (enlarged_)
        restore();
    else
        enlarge();
}

void EnlargedView::enlarge() {
    if (enlarged_) return;
    // A control hidden already (by its own owner) is left to that owner.
    for (const QPointer<QWidget>& w : beside_) {
        // isHidden() rather than isVisible(): a control in a window not yet shown is not visible,
        // but still has to be hidden.
        if (!w || w->isHidden()) continue;
        w->hide();
        hidden_.append(w);
    }
    for (const QPointer<QWidget>& w : reserved_)
        if (w) keepRowWhenHidden(*w, false);
    // Set before the signal, so that slots asking isEnlarged() see the new state.
    enlarged_ = true;
    emit toggled(true);
}

void EnlargedView::restore() {
    if (!enlarged_) return;
    for (const QPointer<QWidget>& w : hidden_)
        if (w) w->show();
    hidden_.clear();
    for (const QPointer<QWidget>& w : reserved_)
        if (w) keepRowWhenHidden(*w, true);
    enlarged_ = false;
    emit toggled(false);
}

}  // namespace vq
