// SPDX-License-Identifier: MIT
// rupina_peers_close WINDOW
//
// Asks the top-level X window WINDOW (a number, decimal or 0x hex) to close,
// as a window manager's close button does: a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW. The benchmarks time how long a program takes to
// end after it. Exits 0 once the X server has taken the message (a round
// trip, so that it is not lost with the connection), 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "x_window.hpp"

namespace {

xcb_atom_t atom(const rupina::bench::XConnection& x, const std::string& name) {
    const rupina::bench::XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        x.get(), xcb_intern_atom(x.get(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rupina_peers_close WINDOW\n");
        return 2;
    }
    try {
        const rupina::bench::XConnection x;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
        event.type = atom(x, "WM_PROTOCOLS");
        event.data.data32[0] = atom(x, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        const auto cookie =
            xcb_send_event_checked(x.get(), 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char*>(&event));
        const rupina::bench::XReply<xcb_generic_error_t> error(xcb_request_check(x.get(), cookie));
        if (error) {
            std::fprintf(stderr, "rupina_peers_close: no window %s\n", argv[1]);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rupina_peers_close: %s\n", e.what());
        return 1;
    }
}
