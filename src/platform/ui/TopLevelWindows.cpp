/*
 * Asks the X server, over the connection Qt already holds, for each screen's client list and then
 * for the process id of each client. Pairs with an id above 0 are appended to the caller's vector,
 * which is not cleared first. A request that fails reads as an empty list, so that window is
 * passed over and the rest still come through.
 */
#include "platform/ui/TopLevelWindows.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace {

// xcb hands over replies allocated with malloc, so they are released with free, not delete.
template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* X11Connection()
{
#if QT_CONFIG(xcb)
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name)
{
    // The 1 asks for an existing atom only: a name nobody has registered gives XCB_ATOM_NONE
    // instead of a new atom.
    TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.data()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A 32-bit list property of a window; empty when it has none.
std::vector<uint32_t> ListProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    std::vector<uint32_t> values;
    if (!reply || reply->format != 32)
        return values;
    // The length is in bytes: 12 bytes are three entries.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    values.resize(std::size_t(count));
    if (count > 0)
        std::memcpy(values.data(), xcb_get_property_value(reply.get()), std::size_t(count) * 4);
    return values;
}

xcb_get_property_cookie_t AskList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type)
{
    return xcb_get_property(c, 0, window, property, type, 0, 0x100000);
}

void AddClients(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList, xcb_atom_t wmPid,
                std::vector<TTopLevelWindow>& windows)
{
    const std::vector<uint32_t> clients =
        ListProperty(c, AskList(c, root, clientList, XCB_ATOM_WINDOW));
    // All requests go out before the first reply is awaited, so many windows cost about one round
    // trip, not one each.
    std::vector<xcb_get_property_cookie_t> pids;
    for (uint32_t window : clients)
        pids.push_back(AskList(c, window, wmPid, XCB_ATOM_CARDINAL));
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const std::vector<uint32_t> pid = ListProperty(c, pids[i]);
        if (!pid.empty() && pid.front() > 0)
            windows.push_back({clients[i], int(pid.front())});
    }
}

}  // namespace

bool ListTopLevelWindows(std::vector<TTopLevelWindow>& windows)
{
    xcb_connection_t* c = X11Connection();
    if (c == nullptr || xcb_connection_has_error(c))
        return false;
    const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t wmPid = Atom(c, "_NET_WM_PID");
    if (clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE)
        return true;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it))
        AddClients(c, it.data->root, clientList, wmPid, windows);
    return true;
}
