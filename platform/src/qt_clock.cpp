// SPDX-License-Identifier: MIT
#include "rupina/platform/qt_clock.hpp"

namespace rupina::platform {

QtClock::QtClock(QObject* parent) : QObject(parent) {}

QtClock::~QtClock() = default;

void QtClock::arm(Timer& timer, int intervalMs) {
    auto& slot = timers_[&timer];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        // A coarse timer may stretch each period by a few percent; the clock
        // label counts whole seconds for as long as the game runs, so ticks
        // must not drift.
        slot->setTimerType(Qt::PreciseTimer);
        connect(slot.get(), &QTimer::timeout, this, [&timer] { timer.tick(); });
    }
    slot->start(intervalMs);
}

void QtClock::disarm(Timer& timer) {
    auto node = timers_.extract(&timer);
    if (node.empty()) {
        return;
    }
    // Disarming often happens inside the very timeout being delivered (a
    // handler disabling its own timer), so the QTimer is only stopped now and
    // deleted once control is back in the event loop. Parenting it keeps it
    // owned should the clock go first.
    QTimer* const retired = node.mapped().release();
    retired->stop();
    retired->disconnect(this);
    retired->setParent(this);
    retired->deleteLater();
}

}  // namespace rupina::platform
