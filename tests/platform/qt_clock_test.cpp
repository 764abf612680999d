// SPDX-License-Identifier: MIT
#include "rupina/platform/qt_clock.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "event_loop.hpp"

namespace rupina::platform {
namespace {

using test_support::spinFor;
using test_support::spinUntil;

// Checks when a Timer on a QtClock calls its handler and when it must stay quiet. Handlers run
// only while the test spins the event loop, and they count ticks in locals captured by reference.
// Waiting for a tick uses spinUntil; showing that no more come uses spinFor, with a pause many
// times the 5 ms interval.
TEST(QtClock, AnEnabledTimerTicksFromTheEventLoop) {
    QtClock clock;
    Timer timer{clock, 5, true};
    int ticks = 0;
    timer.setHandler([&] { ++ticks; });
    EXPECT_EQ(ticks, 0);  // nothing happens until the event loop runs
    EXPECT_TRUE(spinUntil([&] { return ticks >= 3; }));
}

TEST(QtClock, DisabledAndZeroIntervalTimersStayQuiet) {
    QtClock clock;
    Timer disabled{clock, 5, false};
    Timer zero{clock, 0, true};
    // Proves the loop really ran: ten ticks at 5 ms take about 50 ms, long enough for either quiet
    // timer to have given itself away.
    Timer witness{clock, 5, true};
    int quietTicks = 0;
    int witnessTicks = 0;
    disabled.setHandler([&] { ++quietTicks; });
    zero.setHandler([&] { ++quietTicks; });
    witness.setHandler([&] { ++witnessTicks; });
    ASSERT_TRUE(spinUntil([&] { return witnessTicks >= 10; }));
    EXPECT_EQ(quietTicks, 0);
}

TEST(QtClock, AHandlerThatDisablesItsOwnTimerStopsIt) {
    QtClock clock;
    Timer once{clock, 5, true};
    int ticks = 0;
    once.setHandler([&] {
        ++ticks;
        once.setEnabled(false);
    });
    ASSERT_TRUE(spinUntil([&] { return ticks >= 1; }));
    // Twenty intervals' worth of time, so a timer still running would push the count past 1.
    spinFor(100);
    EXPECT_EQ(ticks, 1);

    // And enabling it again brings it back.
    once.setEnabled(true);
    EXPECT_TRUE(spinUntil([&] { return ticks >= 2; }));
}

TEST(QtClock, AHandlerCanHandOverToAnotherTimer) {
    QtClock clock;
    Timer first{clock, 5, true};
    Timer second{clock, 5, false};
    int firstTicks = 0;
    int secondTicks = 0;
    first.setHandler([&] {
        ++firstTicks;
        second.setEnabled(true);
        first.setEnabled(false);
    });
    second.setHandler([&] { ++secondTicks; });
    // Three ticks of the second timer span several intervals, in which a first timer still armed
    // would tick again.
    ASSERT_TRUE(spinUntil([&] { return secondTicks >= 3; }));
    EXPECT_EQ(firstTicks, 1);
}

TEST(QtClock, AnIntervalBelowOneSetInsideTheHandlerEndsTheTicks) {
    QtClock clock;
    Timer timer{clock, 5, true};
    int ticks = 0;
    timer.setHandler([&] {
        ++ticks;
        timer.setInterval(0);
    });
    ASSERT_TRUE(spinUntil([&] { return ticks >= 1; }));
    spinFor(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(timer.enabled());  // only the interval stops it
}

TEST(QtClock, TimersMayBeDestroyedInsideHandlersAndBeforeTheirClock) {
    QtClock clock;
    auto self = std::make_unique<Timer>(clock, 5, true);
    int selfTicks = 0;
    self->setHandler([&] {
        ++selfTicks;
        // Destroys the Timer from within its own handler, so nothing may touch that Timer once the
        // handler returns.
        self.reset();
    });
    ASSERT_TRUE(spinUntil([&] { return selfTicks >= 1; }));
    spinFor(50);
    EXPECT_EQ(selfTicks, 1);
    EXPECT_EQ(self, nullptr);
}

TEST(QtClock, AClockMayGoWhileRetiredTimersAwaitDeletion) {
    // Disarming defers deleting the QTimer to the event loop; a clock that is
    // destroyed before the loop runs again must still free it.
    int ticks = 0;
    {
        QtClock clock;
        Timer timer{clock, 5, true};
        timer.setHandler([&] { ++ticks; });
        timer.setEnabled(false);
        timer.setEnabled(true);
        timer.setEnabled(false);
    }
    // Timer and clock are both gone before the loop first runs here; the counter outlives them, so
    // a late tick would show.
    spinFor(50);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace rupina::platform
