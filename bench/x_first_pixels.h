#pragma once

// When a program's window has its first whole picture in the X server: a
// watch through the Damage extension on the X display the benchmark runs on.
// Every window made a child of the root is given a damage object as soon as
// it is created (before the program can draw into it), and the rectangles
// the server reports drawn into it are added up; the window's first pixels
// are in once they cover the whole window, mapped, of the program watched.
// That is what a user sees, whatever the program's toolkit thinks it flushed.

#include <QRegion>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace vqbench {

class XFirstPixels {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to the display DISPLAY names; usable() is false without one or
    // without the Damage extension.
    XFirstPixels() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) return;
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            connection_,
            xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t selected =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &events);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, selected)) {
            std::free(error);
            return;
        }
        pidAtom_ = atom("_NET_WM_PID");
        usable_ = pidAtom_ != XCB_ATOM_NONE;
    }
    ~XFirstPixels() { xcb_disconnect(connection_); }
    XFirstPixels(const XFirstPixels&) = delete;
    XFirstPixels& operator=(const XFirstPixels&) = delete;

    bool usable() const { return usable_; }
    int fd() const { return xcb_get_file_descriptor(connection_); }

    // Forgets earlier windows; from now on the program `pid` is watched.
    void watch(pid_t pid) {
        pid_ = pid;
        windows_.clear();
        pixelsAt_.reset();
        xcb_flush(connection_);
    }

    // Handles what the server has sent; true once the watched program's
    // window has its first whole picture (pixelsAt() says when).
    bool handleEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
        xcb_flush(connection_);
        return pixelsAt_.has_value();
    }
    const std::optional<Clock::time_point>& pixelsAt() const { return pixelsAt_; }

private:
    struct Window {
        bool mapped = false;
        bool ours = false;
        QRegion drawn;
    };

    void handle(xcb_generic_event_t* event) {
        const Clock::time_point now = Clock::now();
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent != root_) return;
            xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &events);
            windows_[created->window] = {};
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto it = windows_.find(mapped->window);
            if (it == windows_.end()) return;
            it->second.mapped = true;
            it->second.ours = pidOf(mapped->window) == pid_;
        } else if (type == XCB_DESTROY_NOTIFY) {
            windows_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == damageEvent_) {
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            const auto it = windows_.find(damage->drawable);
            if (it == windows_.end() || !it->second.mapped || !it->second.ours || pixelsAt_) return;
            Window& window = it->second;
            window.drawn += QRect(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
            const QRect whole(0, 0, damage->geometry.width, damage->geometry.height);
            if (QRegion(whole).subtracted(window.drawn).isEmpty()) pixelsAt_ = now;
        }
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    pid_t pidOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_ = nullptr;
    bool usable_ = false;
    uint8_t damageEvent_ = 0;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    pid_t pid_ = -1;
    std::map<xcb_window_t, Window> windows_;
    std::optional<Clock::time_point> pixelsAt_;
};

}  // namespace vqbench
