// SPDX-License-Identifier: MIT
#include "rupina/platform/virtual_clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rupina::platform {
namespace {

// Every tick written down as "name@ms", so a whole run compares at once.
class TickLog {
public:
    // Holds a reference, so the clock must outlive the log.
    explicit TickLog(const VirtualClock& clock) : clock_(clock) {}
    void note(const std::string& name) {
        // The time is read while the handler runs, so each stamp is the moment of that tick and
        // not the end of the advance that brought it.
        entries.push_back(name + "@" + std::to_string(clock_.now()));
    }
    std::vector<std::string> entries;

private:
    const VirtualClock& clock_;
};

// Members are destroyed in reverse order: the timers first, then the log their handlers write to,
// then the clock they were armed on. Keep timers_ declared last.
class VirtualClockTest : public ::testing::Test {
protected:
    Timer& make(const std::string& name, int intervalMs, bool enabled) {
        // The vector may move its pointers as it grows, but the Timers stay where they are, so
        // references returned earlier remain good.
        auto& timer = timers_.emplace_back(std::make_unique<Timer>(clock, intervalMs, enabled));
        // The name is copied into the handler because the parameter may be gone by the first tick.
        // A test that needs more than a log entry replaces this handler with its own.
        timer->setHandler([this, name] { log.note(name); });
        return *timer;
    }

    VirtualClock clock;
    TickLog log{clock};

private:
    std::vector<std::unique_ptr<Timer>> timers_;
};

using Log = std::vector<std::string>;

TEST_F(VirtualClockTest, TicksOfSeveralTimersComeInTimeOrderTiesInArmingOrder) {
    make("a", 300, true);
    make("b", 200, true);
    make("c", 500, true);
    // The tie at 1000 shows that a repeat tick does not count as a new arming: b last ticked at
    // 800 and c at 500, yet b still comes first because it was armed first at the start.
    clock.advance(1000);
    // At 600 a and b fall due together: a was armed first. At 1000 b and c do.
    EXPECT_EQ(log.entries, (Log{"b@200", "a@300", "b@400", "c@500", "a@600", "b@600", "b@800",
                                "a@900", "b@1000", "c@1000"}));
    EXPECT_EQ(clock.now(), 1000);
}

TEST_F(VirtualClockTest, AdvancingInSmallStepsGivesTheSameTicksAsOneLongStep) {
    make("a", 30, true);
    make("b", 70, true);
    clock.advance(1000);
    const Log once = log.entries;
    // Two empty logs would compare equal below and prove nothing.
    ASSERT_FALSE(once.empty());

    // A second clock is needed because the fixture's already stands at 1000 and the stamps must
    // start from 0 to match.
    VirtualClock stepped;
    TickLog steppedLog{stepped};
    Timer a{stepped, 30, true};
    Timer b{stepped, 70, true};
    a.setHandler([&] { steppedLog.note("a"); });
    b.setHandler([&] { steppedLog.note("b"); });
    // The stops are 1, 30, 31, 100, 200, 500 and 1000. The one at 30 lands exactly on a's first
    // tick, and the step from 200 to 500 crosses 210 and 420, where a and b fall due together.
    for (const std::int64_t step : {1, 29, 1, 69, 100, 300, 500}) {
        stepped.advance(step);
    }
    EXPECT_EQ(stepped.now(), 1000);
    EXPECT_EQ(steppedLog.entries, once);
}

TEST_F(VirtualClockTest, NothingTicksBeforeAFullIntervalOrWhileDisabled) {
    Timer& on = make("on", 1000, true);
    make("off", 10, false);
    clock.advance(999);
    EXPECT_TRUE(log.entries.empty());
    clock.advance(1);
    EXPECT_EQ(log.entries, (Log{"on@1000"}));
    on.setEnabled(false);
    // Long enough for five more ticks of "on" and 500 of "off", had either been running.
    clock.advance(5000);
    EXPECT_EQ(log.entries, (Log{"on@1000"}));
    EXPECT_EQ(clock.armedCount(), 0U);
}

TEST_F(VirtualClockTest, AHandlerThatDisablesItsOwnTimerTicksOnce) {
    Timer& once = make("once", 100, true);
    once.setHandler([&] {
        log.note("once");
        once.setEnabled(false);
    });
    // Ten intervals pass, but the handler's own disabling must hold after it returns, so one tick
    // is logged.
    clock.advance(1000);
    EXPECT_EQ(log.entries, (Log{"once@100"}));
    EXPECT_FALSE(once.enabled());
    // Enabling it again starts a full interval from that moment.
    once.setEnabled(true);
    // Enabled at 1000, so due at 1100; the clock stops at 1150.
    clock.advance(150);
    EXPECT_EQ(log.entries, (Log{"once@100", "once@1100"}));
}

TEST_F(VirtualClockTest, AnIntervalSetInsideTheHandlerCountsFromThatTick) {
    // Like a firework that picks its next wait each time it blinks.
    Timer& blink = make("blink", 200, true);
    const std::vector<int> nextWaits{550, 2200, 1100, 550};
    // Lives outside the handler so that the position in the list carries over from one tick to the
    // next.
    std::size_t picked = 0;
    blink.setHandler([&] {
        log.note("blink");
        blink.setInterval(nextWaits[picked++ % nextWaits.size()]);
    });
    // Ends exactly on the fourth tick: 200, then 750, 2950 and 4050. The last 550 is picked there
    // but not waited out.
    clock.advance(200 + 550 + 2200 + 1100);
    EXPECT_EQ(log.entries, (Log{"blink@200", "blink@750", "blink@2950", "blink@4050"}));
}

TEST_F(VirtualClockTest, SettingTheIntervalOfARunningTimerRestartsItsWait) {
    Timer& t = make("t", 1000, true);
    clock.advance(900);
    t.setInterval(1000);  // same value: the wait still starts over
    clock.advance(999);
    EXPECT_TRUE(log.entries.empty());
    clock.advance(1);
    // 900 + 1000: the tick that was due at 1000 has been dropped.
    EXPECT_EQ(log.entries, (Log{"t@1900"}));
}

TEST_F(VirtualClockTest, EnablingAnEnabledTimerDoesNotPushItsTickBack) {
    Timer& t = make("t", 1000, true);
    clock.advance(900);
    // Unlike setInterval, this must leave the running wait alone; a restart here would move the
    // tick to 1900.
    t.setEnabled(true);
    clock.advance(100);
    EXPECT_EQ(log.entries, (Log{"t@1000"}));
}

TEST_F(VirtualClockTest, IntervalsBelowOneGiveNoTicks) {
    Timer& zero = make("zero", 0, true);
    Timer& negative = make("negative", -5, true);
    clock.advance(100);
    EXPECT_TRUE(log.entries.empty());
    // Both timers are enabled, yet an interval below one keeps them from being armed at all.
    EXPECT_EQ(clock.armedCount(), 0U);
    // Given a real interval later, they tick as usual.
    zero.setInterval(10);
    negative.setInterval(20);
    clock.advance(20);
    EXPECT_EQ(log.entries, (Log{"zero@110", "zero@120", "negative@120"}));
    zero.setInterval(0);
    clock.advance(100);
    EXPECT_EQ(log.entries.back(), "negative@220");
    // Three ticks up to 120, then five more of "negative" at 140, 160, 180, 200 and 220.
    EXPECT_EQ(log.entries.size(), 8U);
}

TEST_F(VirtualClockTest, ATimerEnabledDuringAnotherTimersTickWaitsAFullIntervalFromThatTick) {
    // The music chain: each stage hands over to the next and stands down; the
    // last one restarts the tune and hands back to the first. One round is
    // 60 + 60 + 21 seconds.
    Timer& m1 = make("M1", 60000, false);
    Timer& m2 = make("M2", 60000, false);
    Timer& m3 = make("M3", 21000, false);
    m1.setHandler([&] {
        log.note("M1");
        m2.setEnabled(true);
        m1.setEnabled(false);
    });
    m2.setHandler([&] {
        log.note("M2");
        m3.setEnabled(true);
        m2.setEnabled(false);
    });
    m3.setHandler([&] {
        log.note("M3");
        m1.setEnabled(true);
        m3.setEnabled(false);
    });
    m1.setEnabled(true);
    // Two whole rounds of 141 s, ending on the tick of M3 that enables M1 again. The second M1
    // tick is at 141000 + 60000 = 201000, which shows the wait starts at the handing-over tick.
    clock.advance(2 * 141000);
    EXPECT_EQ(log.entries,
              (Log{"M1@60000", "M2@120000", "M3@141000", "M1@201000", "M2@261000", "M3@282000"}));
    EXPECT_EQ(clock.armedCount(), 1U);  // only M1 waits
}

TEST_F(VirtualClockTest, AHandlerCanStopATimerThatIsDueAtTheSameMoment) {
    // Both fall due at 100; the first one's handler stops the second, which
    // then must not tick even though its moment has come.
    Timer& first = make("first", 100, true);
    Timer& second = make("second", 100, true);
    // The case rests on ties going in arming order: "first" was made first, so its handler runs
    // while "second" is still due.
    first.setHandler([&] {
        log.note("first");
        second.setEnabled(false);
    });
    clock.advance(100);
    EXPECT_EQ(log.entries, (Log{"first@100"}));
}

TEST(VirtualClock, ATimerDestroyedByAnotherTimersHandlerNeverTicksAgain) {
    VirtualClock clock;
    std::vector<std::string> log;
    auto doomed = std::make_unique<Timer>(clock, 50, true);
    doomed->setHandler([&] { log.push_back("doomed@" + std::to_string(clock.now())); });
    Timer killer{clock, 120, true};
    // At 120 the doomed timer has ticked at 50 and 100 and waits for 150. On the killer's later
    // ticks the pointer is already null and the reset does nothing.
    killer.setHandler([&] {
        log.push_back("killer@" + std::to_string(clock.now()));
        doomed.reset();
    });
    clock.advance(500);
    EXPECT_EQ(log, (std::vector<std::string>{"doomed@50", "doomed@100", "killer@120", "killer@240",
                                             "killer@360", "killer@480"}));
    // The killer alone is left; destroying a timer must also take it off the clock.
    EXPECT_EQ(clock.armedCount(), 1U);
}

TEST(VirtualClock, ATimerMayBeDestroyedFromItsOwnHandler) {
    VirtualClock clock;
    int ticks = 0;
    auto self = std::make_unique<Timer>(clock, 10, true);
    // The reset destroys the Timer whose handler is running, so the clock must not use that timer
    // once the handler returns. The handler captures locals of the test, which outlive it.
    self->setHandler([&] {
        ++ticks;
        self.reset();
    });
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(clock.armedCount(), 0U);
}

}  // namespace
}  // namespace rupina::platform
