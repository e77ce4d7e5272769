#include "settings/opening_replies.h"

#include "link/command_channel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace vq {
namespace {

// Notes a key or mouse press inside the dialog: the user may have moved the focus.
class InputWatch : public QObject {
public:
    InputWatch(QDialog& dialog, bool& acted) : QObject(&dialog), dialog_(dialog), acted_(acted) {
        qApp->installEventFilter(this);
    }
    ~InputWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() &&
            (watched == &dialog_ || dialog_.isAncestorOf(static_cast<QWidget*>(watched))))
            acted_ = true;
        return false;
    }

private:
    QDialog& dialog_;
    bool& acted_;
};

// The widgets assistive tools meet for a control: itself, whatever inside it
// takes the focus, and the parts that take the focus for them (a slide's track).
QList<QWidget*> readParts(QWidget* control) {
    QList<QWidget*> parts{control};
    for (QWidget* child : control->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus) parts << child;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (QWidget* proxy = parts[i]->focusProxy(); proxy && !parts.contains(proxy)) parts << proxy;
    return parts;
}

// The first control the focus would go to on a fresh showing.
QWidget* firstFocus(QDialog& dialog) {
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
        if (dialog.isAncestorOf(w) && w->isVisibleTo(&dialog) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

}  // namespace

OpeningReplies::OpeningReplies(CommandChannel& channel, QDialog& dialog, QAbstractButton& ok,
                               QLabel* waitingMark, QString waiting)
    : channel_(channel), dialog_(&dialog), ok_(&ok), waitingMark_(waitingMark), waiting_(std::move(waiting)) {
    ok.setEnabled(false);
    inputWatch_ = new InputWatch(dialog, userActed_);
}

OpeningReplies::~OpeningReplies() {
    finish();
}

void OpeningReplies::await(const QString& query, const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        std::vector<Marked>& marks = marked_[query];
        // A control marked already keeps the mark it has.
        if (std::any_of(marks.begin(), marks.end(), [&](const Marked& m) { return m.widget == control; }))
            continue;
        const bool disable = control->isEnabled();
        if (disable) control->setEnabled(false);
        for (QWidget* part : readParts(control)) {
            marks.push_back({part, part->accessibleDescription(), disable && part == control});
            part->setAccessibleDescription(waiting_);
        }
    }
    showMark();
}

std::optional<QString> OpeningReplies::ask(const QString& query) {
    if (!dialogOpen()) return std::nullopt;
    const QString reply = channel_.SendDSOCmd(query);
    if (!dialogOpen()) return std::nullopt;
    unmark(query);
    return reply;
}

bool OpeningReplies::dialogOpen() const {
    return dialog_ && dialog_->isVisible();
}

void OpeningReplies::unmark(const QString& query) {
    const auto found = marked_.find(query);
    if (found == marked_.end()) return;
    for (const Marked& m : found->second) {
        if (!m.widget) continue;
        m.widget->setAccessibleDescription(m.description);
        if (m.disabled) m.widget->setEnabled(true);
    }
    marked_.erase(found);
    showMark();
}

void OpeningReplies::finish() {
    if (std::exchange(finished_, true)) return;
    while (!marked_.empty()) unmark(marked_.begin()->first);
    delete inputWatch_.data();
    if (ok_) ok_->setEnabled(true);
    // The greyed controls sent the focus on past them (to Cancel, where Enter
    // would cancel); it goes where a showing puts it, unless the user moved it meanwhile.
    if (dialogOpen() && !userActed_)
        if (QWidget* first = firstFocus(*dialog_)) first->setFocus(Qt::OtherFocusReason);
}

QLabel* waitingMarkLabel(QWidget* dialog) {
    auto* label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("lblWaiting"));
    return label;
}

void OpeningReplies::showMark() {
    if (waitingMark_) waitingMark_->setText(marked_.empty() ? QString() : waiting_);
}

}  // namespace vq
