// SPDX-License-Identifier: MIT
#pragma once

// How long the game's event loop goes without answering. A thread of the test
// keeps sending the game's window _NET_WM_PING, the question a window manager
// asks to see whether a program hangs; Qt answers it from the game's main
// thread, between one event and the next, so the time to an answer is how
// long the loop was busy. One ping is in flight at a time, one every few
// milliseconds, so no stall of a useful length goes unseen.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop.hpp"

namespace rupina::e2e {

class StallWatch {
public:
    StallWatch();
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // A ping not answered in this time is lost rather than late: the window
    // it went to is gone, or the game has hung.
    static constexpr std::chrono::milliseconds kGiveUp{3000};

    bool connected() const { return connected_; }

    // Starts pinging `window`; 0 pauses. A window that goes away (the game is
    // closed) must be paused first, or its pings are counted as lost.
    void watch(WindowId window);

    struct Figures {
        int answered = 0;
        int lost = 0;  // no answer within the give-up time
        std::chrono::milliseconds longest{0};
    };
    Figures figures() const;
    // Forgets what was measured so far.
    void reset();

private:
    void run();

    bool connected_ = false;
    std::atomic<WindowId> target_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    Figures figures_;
    struct Connection;
    std::unique_ptr<Connection> x_;
    std::thread thread_;
};

}  // namespace rupina::e2e
