#include "shell/enlarged_view.h"

namespace vq {

EnlargedView::EnlargedView(QList<QWidget*> beside, QObject* parent) : QObject(parent) {
    for (QWidget* w : beside) beside_.append(w);
}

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
        if (!w || w->isHidden()) continue;
        w->hide();
        hidden_.append(w);
    }
    enlarged_ = true;
    emit toggled(true);
}

void EnlargedView::restore() {
    if (!enlarged_) return;
    for (const QPointer<QWidget>& w : hidden_)
        if (w) w->show();
    hidden_.clear();
    enlarged_ = false;
    emit toggled(false);
}

}  // namespace vq
