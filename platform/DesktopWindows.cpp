/*
 * Finds the top-level windows of a process on every X screen and tells whether a compositing
 * manager is running. Each call opens its own XCB connection and closes it before returning. Atom
 * and Property wrap the round trips for interning names and reading properties. TopLevelWindows
 * gives a root's windows topmost first, and ListProcessWindows keeps those whose _NET_WM_PID
 * equals the process id, reading the title, class and map state of each.
 */
#include "platform/DesktopWindows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vocora {
namespace {

constexpr size_t kMaxText = 255;

// The request is made with only_if_exists set, so a name the server has never interned gives
// XCB_ATOM_NONE instead of creating it. A failed request also gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The raw bytes of a window property (empty when missing).
std::string Property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return {};
    // Reads at most 1024 four-byte units from offset 0, so a longer value is cut at 4096 bytes.
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    std::string value;
    if (reply) {
        const int length = xcb_get_property_value_length(reply);
        if (length > 0)
            value.assign(static_cast<const char *>(xcb_get_property_value(reply)), static_cast<size_t>(length));
        std::free(reply);
    }
    return value;
}

std::vector<xcb_window_t> TopLevelWindows(xcb_connection_t *c, xcb_window_t root)
{
    // A window manager lists its clients bottom to top; without one the
    // root's children are the top-level windows, also bottom to top.
    std::vector<xcb_window_t> windows;
    const std::string stacking = Property(c, root, Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (!stacking.empty()) {
        // The property is an array of window ids; the integer division drops any trailing partial
        // id.
        windows.resize(stacking.size() / sizeof(xcb_window_t));
        std::memcpy(windows.data(), stacking.data(), windows.size() * sizeof(xcb_window_t));
    } else if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        windows.assign(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    // Both sources list windows bottom to top, so reversing puts the topmost window first.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

} // namespace

std::vector<tDesktopWindow> ListProcessWindows(long processId)
{
    std::vector<tDesktopWindow> found;
    // Without DISPLAY no connection is attempted and the list is empty.
    if (!std::getenv("DISPLAY"))
        return found;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        for (xcb_window_t w : TopLevelWindows(c, it.data->root)) {
            const std::string pid = Property(c, w, pidAtom, XCB_ATOM_CARDINAL);
            uint32_t value = 0;
            // A window without a four-byte pid property cannot be matched to the process, so it is
            // skipped.
            if (pid.size() < sizeof value)
                continue;
            std::memcpy(&value, pid.data(), sizeof value);
            if (static_cast<long>(value) != processId)
                continue;
            tDesktopWindow window;
            window.Title = Property(c, w, nameAtom, utf8);
            // Falls back to WM_NAME when _NET_WM_NAME is missing or empty.
            if (window.Title.empty())
                window.Title = Property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            // WM_CLASS holds the instance name and then the class name.
            const std::string classes = Property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            const size_t nul = classes.find('\0');
            // For "inst\0Cls\0" the first NUL is at index 4, so the rest is "Cls\0", and the
            // trailing NUL is then dropped. A value without any NUL is kept whole.
            window.ClassName = nul == std::string::npos ? classes : classes.substr(nul + 1);
            if (!window.ClassName.empty() && window.ClassName.back() == '\0')
                window.ClassName.pop_back();
            // kMaxText counts bytes here, so both texts are cut at 255 bytes.
            window.Title.resize(std::min(window.Title.size(), kMaxText));
            window.ClassName.resize(std::min(window.ClassName.size(), kMaxText));
            if (xcb_get_window_attributes_reply_t *attributes =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)) {
                window.Visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(attributes);
            } else {
                // Only the walk of the current screen stops. Windows already found are kept, and
                // the next screen is still walked.
                break; // the window went away: end the walk
            }
            found.push_back(std::move(window));
        }
    }
    xcb_disconnect(c);
    return found;
}

bool CompositingManagerRunning()
{
    if (!std::getenv("DISPLAY"))
        return false;
    int screen = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // The selection is named after the default screen number that xcb_connect filled in, for
    // example _NET_WM_CM_S0 for screen 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    bool running = false;
    if (const xcb_atom_t selection = Atom(c, name.c_str()); selection != XCB_ATOM_NONE)
        if (xcb_get_selection_owner_reply_t *owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr)) {
            // Any owner window at all means a compositing manager holds the selection.
            running = owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
    xcb_disconnect(c);
    return running;
}

} // namespace vocora
