// SPDX-License-Identifier: MIT
#include "rupina/platform/virtual_clock.hpp"

#include <tuple>

namespace rupina::platform {

void VirtualClock::advance(std::int64_t ms) {
    if (ms <= 0) {
        return;
    }
    const std::int64_t target = now_ + ms;
    for (;;) {
        // Few timers are ever armed at once (a window has eight), so a linear
        // search for the earliest is simpler than keeping a heap in step with
        // handlers that re-arm timers behind our back.
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->second.due > target) {
                continue;
            }
            if (next == pending_.end() || std::tie(it->second.due, it->second.order) <
                                              std::tie(next->second.due, next->second.order)) {
                next = it;
            }
        }
        if (next == pending_.end()) {
            break;
        }
        Timer& timer = *next->first;
        now_ = next->second.due;
        // Schedule the following tick before the handler runs, so that
        // anything the handler does to the timer (disable, re-time, re-enable)
        // overrides it.
        next->second.due += next->second.interval;
        timer.tick();
    }
    now_ = target;
}

void VirtualClock::arm(Timer& timer, int intervalMs) {
    pending_[&timer] = Pending{now_ + intervalMs, nextOrder_++, intervalMs};
}

void VirtualClock::disarm(Timer& timer) {
    pending_.erase(&timer);
}

}  // namespace rupina::platform
