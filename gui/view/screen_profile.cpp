/*
 * Reads the colour profile that the X server holds as a property on the root window of its first
 * screen. An empty result stands for every failure: no X11 connection, no such atom, no reply or
 * an unexpected format.
 */
#include "gui/view/screen_profile.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

} // namespace

std::vector<std::uint8_t> ScreenProfile() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return {};
    }
    static constexpr char kName[] = "_ICC_PROFILE";
    // Only an existing atom: without one, no profile was ever set.
    const ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return {};
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // A profile is a few kilobytes to a few megabytes; the length counts 32-bit units.
    const ReplyPointer<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, screen->root, atom->atom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 16u << 20),
                               nullptr));
    // An unset property still gets a reply, with format 0; profile bytes come as format 8.
    if (!property || property->format != 8) {
        return {};
    }
    // The value lies inside the reply, so the bytes are copied out before `property` frees it.
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    return {bytes, bytes + xcb_get_property_value_length(property.get())};
}
