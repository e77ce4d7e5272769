/*
 * Keeps dialogs in entries, each holding a factory until it is run at start-up or by the first
 * request for one of its windows. A request goes through built(), which builds the entry if
 * needed, and then picks the window by object name. Applied caption texts are kept in order and
 * replayed on each window as it is built. After unload() nothing can be built, while the
 * behaviours it sets aside last until the shelf is destroyed.
 */
#include "handler/window_shelf.h"

#include "handler/dialog_host.h"

#include <algorithm>

namespace vq {

WindowShelf::WindowShelf(CommandChannel& channel, DialogHost& host) : channel_(channel), host_(host) {}

WindowShelf::~WindowShelf() = default;

QWidget* WindowShelf::parent() const {
    return host_.hostWindow();
}

void WindowShelf::add(std::vector<WindowId> ids, Factory build, Building when) {
    auto entry = std::make_unique<Entry>();
    entry->ids = std::move(ids);
    entry->build = std::move(build);
    entries_.push_back(std::move(entry));
    // The parameter `build` hides the method of that name, hence this->.
    if (when == Building::AtStartUp) this->build(*entries_.back());
}

WindowShelf::Entry* WindowShelf::entryOf(WindowId id) const {
    for (const auto& entry : entries_)
        if (std::find(entry->ids.begin(), entry->ids.end(), id) != entry->ids.end()) return entry.get();
    return nullptr;
}

WindowShelf::Entry* WindowShelf::built(WindowId id) {
    Entry* entry = entryOf(id);
    if (!entry || unloaded_) return nullptr;
    if (!entry->built) build(*entry);
    return entry;
}

void WindowShelf::build(Entry& entry) {
    // Set before the factory runs, so a factory that asks the shelf for its own window gets null
    // instead of starting a second build.
    entry.built = true;
    Built made;
    const Factory factory = std::move(entry.build);
    factory(made);
    // The captions of start-up and of every language chosen since, in turn.
    for (auto& window : made.windows_) {
        for (const CaptionText& captions : appliedCaptions_) captions.applyTo(*window);
        entry.windows.push_back(std::move(window));
    }
    entry.behaviour = std::move(made.behaviour_);
    entry.type = made.type_;
}

CaptionDialog* WindowShelf::window(WindowId id) {
    Entry* entry = built(id);
    if (!entry) return nullptr;
    const QString name = windowRow(id).objectName();
    for (const auto& window : entry->windows)
        if (window->objectName() == name) return window.get();
    return nullptr;
}

bool WindowShelf::isBuilt(WindowId id) const {
    const Entry* entry = entryOf(id);
    return entry && entry->built && !unloaded_;
}

QList<CaptionDialog*> WindowShelf::builtWindows() const {
    QList<CaptionDialog*> windows;
    for (const auto& entry : entries_)
        for (const auto& window : entry->windows) windows.append(window.get());
    return windows;
}

QList<CaptionWindow*> WindowShelf::captionWindows(
    CaptionWindow& main, std::vector<std::unique_ptr<UnbuiltCaptionWindow>>& standIns) {
    QList<CaptionWindow*> windows{&main};
    for (const WindowRow& row : windowTable()) {
        // The list already opens with `main`, so this row is passed over.
        if (row.id == WindowId::DSO) continue;
        if (isBuilt(row.id)) {
            if (CaptionDialog* w = window(row.id)) windows.append(w);
        } else if (entryOf(row.id) && !unloaded_) {
            standIns.push_back(std::make_unique<UnbuiltCaptionWindow>(row.objectName()));
            windows.append(standIns.back().get());
        }
    }
    return windows;
}

void WindowShelf::captionsApplied(CaptionText captions) {
    // Applied again, a text overwrites all it set before, so only its last turn counts.
    std::erase(appliedCaptions_, captions);
    // After texts A, B and A again, the list holds B, A.
    appliedCaptions_.push_back(std::move(captions));
}

void WindowShelf::applyCaptionsTo(CaptionWindow& window) const {
    for (const CaptionText& captions : appliedCaptions_) captions.applyTo(window);
}

void WindowShelf::unload() {
    // Set first, so a call back into the shelf while a window is being destroyed cannot build
    // another one.
    unloaded_ = true;
    for (WindowId id : unloadOrder()) {
        Entry* entry = entryOf(id);
        if (!entry) continue;
        // What drives a window outlives it: the program may end inside a
        // handler that is waiting on the window, and it returns once the
        // window has gone. Behaviours go with the shelf.
        if (entry->behaviour) retired_.push_back(std::move(entry->behaviour));
        entry->type = typeid(void);
        const QString name = windowRow(id).objectName();
        // Only this id's window goes now; others of the same entry wait for their own turn in the
        // order.
        std::erase_if(entry->windows, [&name](const auto& window) { return window->objectName() == name; });
    }
    // Windows the unload order did not name are destroyed here.
    entries_.clear();
}

}  // namespace vq
