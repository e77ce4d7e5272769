#pragma once

#include "language/caption_dialog.h"
#include "language/caption_text.h"
#include "language/window_table.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

namespace vq {

class CommandChannel;
class DialogHost;

// The main window's dialogs by their row in the window table. Each
// subsystem's factory puts its windows here, built at once or left to their
// first use, with the behaviour that drives them; a window built late takes
// the captions of every language applied before, as if it had been built at
// start-up. At exit they go in the table's unload order.
class WindowShelf {
public:
    // What a factory builds: one or more windows and what drives them, which
    // goes before the windows do.
    class Built {
    public:
        template <typename Window>
        Window& add(std::unique_ptr<Window> window) {
            Window& added = *window;
            windows_.push_back(std::move(window));
            return added;
        }
        // A behaviour the shelf owns.
        template <typename Behaviour>
        Behaviour& drivenBy(std::unique_ptr<Behaviour> behaviour) {
            Behaviour& held = *behaviour;
            type_ = typeid(Behaviour);
            behaviour_ = std::shared_ptr<void>(std::move(behaviour));
            return held;
        }
        // A behaviour its window owns (a child object of it).
        template <typename Behaviour>
        Behaviour& drivenByChild(Behaviour* behaviour) {
            type_ = typeid(Behaviour);
            behaviour_ = std::shared_ptr<void>(std::shared_ptr<void>(), behaviour);
            return *behaviour;
        }

    private:
        friend class WindowShelf;
        std::vector<std::unique_ptr<CaptionDialog>> windows_;
        std::shared_ptr<void> behaviour_;
        std::type_index type_ = typeid(void);
    };
    using Factory = std::function<void(Built&)>;
    enum class Building { AtStartUp, AtFirstUse };

    // `channel` and `host` are what every window's behaviour talks through.
    WindowShelf(CommandChannel& channel, DialogHost& host);
    ~WindowShelf();
    WindowShelf(const WindowShelf&) = delete;
    WindowShelf& operator=(const WindowShelf&) = delete;

    CommandChannel& channel() const { return channel_; }
    DialogHost& host() const { return host_; }
    // The parent of every dialog.
    QWidget* parent() const;

    // The windows of `ids`, which `build` makes together.
    void add(std::vector<WindowId> ids, Factory build, Building when = Building::AtFirstUse);

    // The window, built now if it was left to its first use; none once the
    // shelf has been unloaded.
    CaptionDialog* window(WindowId id);
    template <typename Window>
    Window* window(WindowId id) {
        return dynamic_cast<Window*>(window(id));
    }
    // What drives the window, built now with it; none when it is driven by
    // something else or the shelf has been unloaded.
    template <typename Behaviour>
    Behaviour* behaviour(WindowId id) {
        const Entry* entry = built(id);
        if (!entry || entry->type != std::type_index(typeid(Behaviour))) return nullptr;
        return static_cast<Behaviour*>(entry->behaviour.get());
    }
    bool isBuilt(WindowId id) const;
    // Every window built so far.
    QList<CaptionDialog*> builtWindows() const;

    // The windows a caption file addresses, in the table's order, the main
    // window first; one not built yet has a stand-in of `standIns`, which
    // takes no captions but has its section looked for.
    QList<CaptionWindow*> captionWindows(CaptionWindow& main,
                                         std::vector<std::unique_ptr<UnbuiltCaptionWindow>>& standIns);
    // A language applied: the windows built later take it too.
    void captionsApplied(CaptionText captions);
    // Applies every language applied so far, in turn, to a window built apart from the shelf.
    void applyCaptionsTo(CaptionWindow& window) const;

    // Destroys every window in the unload order; none is built after. What
    // drives them stays until the shelf goes, so a handler still running
    // returns through a live object.
    void unload();

private:
    struct Entry {
        std::vector<WindowId> ids;
        Factory build;
        bool built = false;
        // Declared after the windows, so it goes first.
        std::vector<std::unique_ptr<CaptionDialog>> windows;
        std::shared_ptr<void> behaviour;
        std::type_index type = typeid(void);
    };
    Entry* entryOf(WindowId id) const;
    Entry* built(WindowId id);
    void build(Entry& entry);

    CommandChannel& channel_;
    DialogHost& host_;
    // Declared before the entries, so it goes after them.
    std::vector<std::shared_ptr<void>> retired_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // Every caption text applied, in turn, for the dialogs built later.
    std::vector<CaptionText> appliedCaptions_;
    bool unloaded_ = false;
};

}  // namespace vq
