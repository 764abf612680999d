// SPDX-License-Identifier: MIT
#include "rupina/platform/timer.hpp"

#include <utility>

namespace rupina::platform {

Timer::Timer(Clock& clock, int intervalMs, bool enabled)
    : clock_(clock), interval_(intervalMs), enabled_(enabled) {
    rearm();
}

Timer::~Timer() {
    clock_.disarm(*this);
}

void Timer::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;  // enabling a running timer must not push its next tick back
    }
    enabled_ = enabled;
    rearm();
}

void Timer::setInterval(int intervalMs) {
    interval_ = intervalMs;
    rearm();
}

void Timer::tick() {
    if (!enabled_ || interval_ < 1 || !handler_) {
        return;
    }
    // The handler may replace itself or end this timer's life; run a copy so
    // the function being executed is never the one being destroyed.
    const Handler handler = handler_;
    handler();
}

void Timer::rearm() {
    if (enabled_ && interval_ >= 1) {
        clock_.arm(*this, interval_);
    } else {
        clock_.disarm(*this);
    }
}

}  // namespace rupina::platform
