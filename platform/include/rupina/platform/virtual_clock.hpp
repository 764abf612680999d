// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>

#include "rupina/platform/timer.hpp"

namespace rupina::platform {

// Time that moves only when a test says so. advance() delivers every tick that
// falls due, in time order (ties in the order the timers were armed), one
// handler at a time; a handler may enable, disable or re-time any timer,
// including itself, and the change counts from the tick's own moment.
class VirtualClock final : public Clock {
public:
    std::int64_t now() const { return now_; }
    void advance(std::int64_t ms);
    // How many timers are waiting for a tick.
    std::size_t armedCount() const { return pending_.size(); }

protected:
    void arm(Timer& timer, int intervalMs) override;
    void disarm(Timer& timer) override;

private:
    struct Pending {
        std::int64_t due;
        std::uint64_t order;
        int interval;
    };
    std::map<Timer*, Pending> pending_;
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace rupina::platform
