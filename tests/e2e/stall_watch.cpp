// SPDX-License-Identifier: MIT
#include "stall_watch.hpp"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "desktop.hpp"

namespace rupina::e2e {

namespace {

using Clock = std::chrono::steady_clock;
// Also how often a paused watch looks for a new target.
constexpr auto kBetweenPings = std::chrono::milliseconds(5);

}  // namespace

struct StallWatch::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = 0;
    xcb_atom_t ping = 0;
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

StallWatch::StallWatch() : x_(std::make_unique<Connection>()) {
    x_->c = xcb_connect(nullptr, nullptr);
    // Without a display no thread starts and connected() stays false.
    if (xcb_connection_has_error(x_->c)) return;
    x_->root = xcb_setup_roots_iterator(xcb_get_setup(x_->c)).data->root;
    x_->protocols = internAtom(x_->c, "WM_PROTOCOLS");
    x_->ping = internAtom(x_->c, "_NET_WM_PING");
    // Answers to a ping go to the root window, to whoever listens there for
    // changes to it (Qt's choice) or to its children (the standard's).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->c, x_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x_->c);
    connected_ = true;
    // Started last, since run() uses the connection and the atoms set up above.
    thread_ = std::thread([this] { run(); });
}

StallWatch::~StallWatch() {
    stop_ = true;
    // The join comes before x_ is destroyed, so the thread never touches a closed connection.
    if (thread_.joinable()) thread_.join();
}

void StallWatch::watch(WindowId window) {
    // A ping in flight to the previous window is abandoned and not counted as lost.
    target_ = window;
}

StallWatch::Figures StallWatch::figures() const {
    const std::lock_guard lock(mutex_);
    return figures_;
}

void StallWatch::reset() {
    const std::lock_guard lock(mutex_);
    // A ping already in flight is not cancelled; its result goes into the new figures.
    figures_ = {};
}

void StallWatch::run() {
    std::uint32_t serial = 0;
    while (!stop_) {
        // One copy serves the whole round, so a change of target_ can be noticed while waiting.
        const WindowId window = target_;
        if (window == 0) {
            std::this_thread::sleep_for(kBetweenPings);
            continue;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window);
        event.type = x_->protocols;
        event.data.data32[0] = x_->ping;
        // A late answer to a ping already given up carries an older serial and isn't taken for
        // this one's.
        event.data.data32[1] = ++serial;  // comes back unchanged in the answer
        event.data.data32[2] = static_cast<std::uint32_t>(window);
        const auto sent = Clock::now();
        // With an empty event mask the X server delivers the event to the client that created the
        // window.
        xcb_send_event(x_->c, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        // xcb buffers requests, so without the flush the ping could sit here while its time runs.
        xcb_flush(x_->c);

        bool answered = false;
        while (!answered && !stop_ && target_ == window && Clock::now() - sent < kGiveUp) {
            pollfd fd{xcb_get_file_descriptor(x_->c), POLLIN, 0};
            // Returns as soon as something arrives, but after 10 ms at the latest, so that
            // stopping, a new target and the give-up time are noticed.
            poll(&fd, 1, 10);
            while (xcb_generic_event_t* raw = xcb_poll_for_event(x_->c)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(raw, &std::free);
                // The top bit marks events sent by another client, so an answer arrives as 161 and
                // is 33, a client message, once masked. Other events are freed and passed over.
                if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(raw);
                if (m->window == x_->root && m->type == x_->protocols &&
                    m->data.data32[0] == x_->ping && m->data.data32[1] == serial)
                    answered = true;
            }
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
        {
            const std::lock_guard lock(mutex_);
            // Only an answered ping can raise the longest wait; a stall past kGiveUp shows up in
            // lost instead. An unanswered ping counts as lost only if neither a stop nor a new
            // target cut its wait short.
            if (answered) {
                ++figures_.answered;
                if (waited > figures_.longest) figures_.longest = waited;
            } else if (!stop_ && target_ == window) {
                ++figures_.lost;
            }
        }
        std::this_thread::sleep_for(kBetweenPings);
    }
}

}  // namespace rupina::e2e
