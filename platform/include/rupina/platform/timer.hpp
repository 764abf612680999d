// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace rupina::platform {

class Timer;

// Where ticks come from. The game runs on the Qt event loop (QtClock); tests
// run on a VirtualClock whose time only moves when told to, so a 141-second
// music period or an hour of the clock label takes milliseconds.
//
// A clock must outlive every Timer made on it.
class Clock {
public:
    virtual ~Clock() = default;

protected:
    friend class Timer;
    // Start ticking `timer` every `intervalMs`, the first tick a full interval
    // from now, replacing whatever was pending for it.
    virtual void arm(Timer& timer, int intervalMs) = 0;
    // No more ticks for `timer` until it is armed again.
    virtual void disarm(Timer& timer) = 0;
};

// A tick source as the game's controls know it: an interval in milliseconds
// and an enabled flag. While enabled it calls its handler once per interval.
// Enabling a disabled timer starts a full interval; enabling an enabled one
// changes nothing. Setting the interval of an enabled timer (from its own
// handler too) restarts the wait from that moment. An interval below 1 gives
// no ticks at all.
class Timer {
public:
    using Handler = std::function<void()>;

    Timer(Clock& clock, int intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setHandler(Handler handler);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    int interval() const { return interval_; }
    void setInterval(int intervalMs);

    // Called by the clock when a tick is due.
    void tick();

private:
    void rearm();

    Clock& clock_;
    int interval_;
    bool enabled_;
    Handler handler_;
};

}  // namespace rupina::platform
