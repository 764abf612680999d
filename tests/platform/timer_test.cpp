// SPDX-License-Identifier: MIT
// The timers' contract on both clocks the game has: Qt's event loop, which
// the game runs on, and the virtual clock the other tests run on. Each case of
// the contract is written once and runs on both; what only one clock can show
// follows it: the exact moments and order of the virtual clock's ticks, and
// the Qt clock's clean-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "event_loop.hpp"
#include "rupina/platform/qt_clock.hpp"
#include "rupina/platform/virtual_clock.hpp"

namespace rupina::platform {
namespace {

using test_support::spinFor;
using test_support::spinUntil;

// Qt's clock runs on the event loop, in real time.
struct OnQtClock {
    QtClock clock;
    bool runUntil(const std::function<bool()>& done) { return spinUntil(done); }
    void runFor(int ms) { spinFor(ms); }
};

// The virtual clock runs only when told to, a millisecond at a time here.
struct OnVirtualClock {
    VirtualClock clock;
    bool runUntil(const std::function<bool()>& done) {
        for (int ms = 0; ms < 60'000 && !done(); ++ms) clock.advance(1);
        return done();
    }
    void runFor(int ms) { clock.advance(ms); }
};

template <class On>
class TimerContract : public ::testing::Test {
protected:
    On on;
    Clock& clock() { return on.clock; }
};

struct ClockNames {
    template <class On>
    static std::string GetName(int) {
        return std::is_same_v<On, OnQtClock> ? "QtClock" : "VirtualClock";
    }
};

using Clocks = ::testing::Types<OnQtClock, OnVirtualClock>;
TYPED_TEST_SUITE(TimerContract, Clocks, ClockNames);

TYPED_TEST(TimerContract, AnEnabledTimerTicksOnlyOnceItsClockRuns) {
    Timer timer{this->clock(), 5, true};
    int ticks = 0;
    timer.setHandler([&] { ++ticks; });
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(this->on.runUntil([&] { return ticks >= 3; }));
}

TYPED_TEST(TimerContract, DisabledAndZeroIntervalTimersStayQuiet) {
    Timer disabled{this->clock(), 5, false};
    Timer zero{this->clock(), 0, true};
    Timer negative{this->clock(), -5, true};
    Timer witness{this->clock(), 5, true};
    int quietTicks = 0;
    int witnessTicks = 0;
    disabled.setHandler([&] { ++quietTicks; });
    zero.setHandler([&] { ++quietTicks; });
    negative.setHandler([&] { ++quietTicks; });
    witness.setHandler([&] { ++witnessTicks; });
    ASSERT_TRUE(this->on.runUntil([&] { return witnessTicks >= 10; }));
    EXPECT_EQ(quietTicks, 0);
}

TYPED_TEST(TimerContract, AHandlerThatDisablesItsOwnTimerStopsItUntilEnabledAgain) {
    Timer once{this->clock(), 5, true};
    int ticks = 0;
    once.setHandler([&] {
        ++ticks;
        once.setEnabled(false);
    });
    ASSERT_TRUE(this->on.runUntil([&] { return ticks >= 1; }));
    this->on.runFor(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(once.enabled());

    once.setEnabled(true);
    EXPECT_TRUE(this->on.runUntil([&] { return ticks >= 2; }));
}

TYPED_TEST(TimerContract, AHandlerCanHandOverToAnotherTimer) {
    Timer first{this->clock(), 5, true};
    Timer second{this->clock(), 5, false};
    int firstTicks = 0;
    int secondTicks = 0;
    first.setHandler([&] {
        ++firstTicks;
        second.setEnabled(true);
        first.setEnabled(false);
    });
    second.setHandler([&] { ++secondTicks; });
    ASSERT_TRUE(this->on.runUntil([&] { return secondTicks >= 3; }));
    EXPECT_EQ(firstTicks, 1);
}

TYPED_TEST(TimerContract, AnIntervalBelowOneSetInsideTheHandlerEndsTheTicks) {
    Timer timer{this->clock(), 5, true};
    int ticks = 0;
    timer.setHandler([&] {
        ++ticks;
        timer.setInterval(0);
    });
    ASSERT_TRUE(this->on.runUntil([&] { return ticks >= 1; }));
    this->on.runFor(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(timer.enabled());  // only the interval stops it

    // Given a real interval again, it ticks as before.
    timer.setHandler([&] { ++ticks; });
    timer.setInterval(5);
    EXPECT_TRUE(this->on.runUntil([&] { return ticks >= 2; }));
}

TYPED_TEST(TimerContract, ATimerMayBeDestroyedFromItsOwnHandler) {
    auto self = std::make_unique<Timer>(this->clock(), 5, true);
    int ticks = 0;
    self->setHandler([&] {
        ++ticks;
        self.reset();
    });
    ASSERT_TRUE(this->on.runUntil([&] { return ticks >= 1; }));
    this->on.runFor(50);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(self, nullptr);
}

TYPED_TEST(TimerContract, ATimerDestroyedByAnotherTimersHandlerNeverTicksAgain) {
    auto doomed = std::make_unique<Timer>(this->clock(), 5, true);
    int doomedTicks = 0;
    doomed->setHandler([&] { ++doomedTicks; });
    Timer killer{this->clock(), 12, true};
    int killerTicks = 0;
    killer.setHandler([&] {
        ++killerTicks;
        doomed.reset();
    });
    ASSERT_TRUE(this->on.runUntil([&] { return killerTicks >= 1; }));
    const int before = doomedTicks;
    EXPECT_TRUE(this->on.runUntil([&] { return killerTicks >= 3; }));
    EXPECT_EQ(doomedTicks, before);
    EXPECT_EQ(doomed, nullptr);
}

// What only the virtual clock can show: exactly when each tick comes.

// Every tick written down as "name@ms", so a whole run compares at once.
class TickLog {
public:
    explicit TickLog(const VirtualClock& clock) : clock_(clock) {}
    void note(const std::string& name) {
        entries.push_back(name + "@" + std::to_string(clock_.now()));
    }
    std::vector<std::string> entries;

private:
    const VirtualClock& clock_;
};

class VirtualClockTest : public ::testing::Test {
protected:
    Timer& make(const std::string& name, int intervalMs, bool enabled) {
        auto& timer = timers_.emplace_back(std::make_unique<Timer>(clock, intervalMs, enabled));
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
    ASSERT_FALSE(once.empty());

    VirtualClock stepped;
    TickLog steppedLog{stepped};
    Timer a{stepped, 30, true};
    Timer b{stepped, 70, true};
    a.setHandler([&] { steppedLog.note("a"); });
    b.setHandler([&] { steppedLog.note("b"); });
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
    clock.advance(5000);
    EXPECT_EQ(log.entries, (Log{"on@1000"}));
    EXPECT_EQ(clock.armedCount(), 0U);
}

TEST_F(VirtualClockTest, ATimerEnabledAgainWaitsAFullIntervalFromThatMoment) {
    Timer& once = make("once", 100, true);
    once.setHandler([&] {
        log.note("once");
        once.setEnabled(false);
    });
    clock.advance(1000);
    EXPECT_EQ(log.entries, (Log{"once@100"}));
    EXPECT_FALSE(once.enabled());
    // Enabling it again starts a full interval from that moment.
    once.setEnabled(true);
    clock.advance(150);
    EXPECT_EQ(log.entries, (Log{"once@100", "once@1100"}));
}

TEST_F(VirtualClockTest, AnIntervalSetInsideTheHandlerCountsFromThatTick) {
    // Like a firework that picks its next wait each time it blinks.
    Timer& blink = make("blink", 200, true);
    const std::vector<int> nextWaits{550, 2200, 1100, 550};
    std::size_t picked = 0;
    blink.setHandler([&] {
        log.note("blink");
        blink.setInterval(nextWaits[picked++ % nextWaits.size()]);
    });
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
    EXPECT_EQ(log.entries, (Log{"t@1900"}));
}

TEST_F(VirtualClockTest, EnablingAnEnabledTimerDoesNotPushItsTickBack) {
    Timer& t = make("t", 1000, true);
    clock.advance(900);
    t.setEnabled(true);
    clock.advance(100);
    EXPECT_EQ(log.entries, (Log{"t@1000"}));
}

TEST_F(VirtualClockTest, IntervalsBelowOneGiveNoTicks) {
    Timer& zero = make("zero", 0, true);
    Timer& negative = make("negative", -5, true);
    clock.advance(100);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(clock.armedCount(), 0U);
    // Given a real interval later, they tick as usual.
    zero.setInterval(10);
    negative.setInterval(20);
    clock.advance(20);
    EXPECT_EQ(log.entries, (Log{"zero@110", "zero@120", "negative@120"}));
    zero.setInterval(0);
    clock.advance(100);
    EXPECT_EQ(log.entries.back(), "negative@220");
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
    first.setHandler([&] {
        log.note("first");
        second.setEnabled(false);
    });
    clock.advance(100);
    EXPECT_EQ(log.entries, (Log{"first@100"}));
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
    spinFor(50);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace rupina::platform
