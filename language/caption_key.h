#pragma once

#include <QComboBox>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace vq {

// A text the program shows that is no control's own caption: a title built
// when a window opens, a unit, an entry of a list. Caption files rename it
// by its name, like a control, in its window's section; whoever shows the
// text follows it. Without a line in the caption file the English stands.
// Header-only, so that every subsystem's windows can hold keys.
class CaptionKey : public QObject {
public:
    CaptionKey(const QString& name, QString text, QObject* parent) : QObject(parent), text_(std::move(text)) {
        setObjectName(name);
    }

    const QString& text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        for (const auto& follower : followers_) follower(text_);
    }
    // Runs `follower` with the new text at every change.
    void follow(std::function<void(const QString&)> follower) { followers_.push_back(std::move(follower)); }

private:
    QString text_;
    std::vector<std::function<void(const QString&)>> followers_;
};

// A key for entry `index` of `lists`: the entries show the key's text. A
// list's own data (the index, or the text stored) stays as it was. The key
// belongs to the first list.
inline CaptionKey* listEntryKey(const QString& name, int index, std::initializer_list<QComboBox*> lists) {
    QComboBox* first = *lists.begin();
    auto* key = new CaptionKey(name, first->itemText(index), first);
    for (QComboBox* list : lists)
        key->follow([list, index](const QString& text) { list->setItemText(index, text); });
    return key;
}

}  // namespace vq
