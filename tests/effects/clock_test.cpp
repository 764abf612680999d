// SPDX-License-Identifier: MIT
// The elapsed clock: four labels, and the count lives only in their texts.

#include "rupina/effects/clock.hpp"

#include <gtest/gtest.h>

#include "effects_fixture.hpp"

namespace rupina::testing {
namespace {

// The expected texts are compared as strings, so a full-width zero and a half-width "0" count as
// different readings.
struct ClockReading {
    std::int64_t ticks;
    const char* minutes;
    const char* seconds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's own
// namespace.
void PrintTo(const ClockReading& r, std::ostream* os) {
    *os << r.ticks << " ticks";
}

class ClockAfterTicks : public ::testing::TestWithParam<ClockReading> {};

TEST_P(ClockAfterTicks, ShowsMinutesAndSeconds) {
    const ClockReading& reading = GetParam();
    EffectsGame game;
    // One jump of virtual time covers all the ticks: 3725 becomes 3,725,000 ms, which must read 62
    // minutes and 5 seconds.
    game.advance(reading.ticks * 1000);
    EXPECT_EQ(game.parts().minutes.text(), q(reading.minutes));
    EXPECT_EQ(game.parts().minuteMark.text(), q("分"));
    EXPECT_EQ(game.parts().seconds.text(), q(reading.seconds));
    EXPECT_EQ(game.parts().secondMark.text(), q("秒"));
}

// The full-width zeros stay until the first number replaces them; the
// seconds go from "59" straight to "0"; the minutes never wrap.
INSTANTIATE_TEST_SUITE_P(
    Elapsed, ClockAfterTicks,
    ::testing::Values(ClockReading{0, "０", "０"}, ClockReading{1, "０", "1"},
                      ClockReading{59, "０", "59"}, ClockReading{60, "1", "0"},
                      ClockReading{61, "1", "1"}, ClockReading{3599, "59", "59"},
                      ClockReading{3600, "60", "0"}, ClockReading{3725, "62", "5"}),
    [](const auto& info) { return "After" + std::to_string(info.param.ticks); });

// Pins the boundary: at 999 ms the opening zero still stands, and the thousandth millisecond
// brings the first tick.
TEST(ElapsedClock, TicksOnceASecondFromTheLoad) {
    EffectsGame game;
    game.advance(999);
    EXPECT_EQ(game.parts().seconds.text(), q("０"));
    game.advance(1);
    EXPECT_EQ(game.parts().seconds.text(), q("1"));
}

struct LabelText {
    const char* text;
    std::int64_t value;
};

void PrintTo(const LabelText& t, std::ostream* os) {
    *os << '"' << t.text << '"';
}

class LabelValue : public ::testing::TestWithParam<LabelText> {};

// Reading stops at the first character that is not a half-width digit, so "12秒" gives 12 and "3 4"
// gives 3. Full-width digits count as no number, so "１２" gives 0.
TEST_P(LabelValue, IsTheLeadingHalfWidthNumber) {
    EXPECT_EQ(effects::labelValue(q(GetParam().text)), GetParam().value);
}

// Cases are named by index because GoogleTest allows only ASCII letters, digits and underscores in
// test names.
INSTANTIATE_TEST_SUITE_P(Texts, LabelValue,
                         ::testing::Values(LabelText{"０", 0}, LabelText{"", 0}, LabelText{"分", 0},
                                           LabelText{"１２", 0}, LabelText{"7", 7},
                                           LabelText{"59", 59}, LabelText{"12秒", 12},
                                           LabelText{"3 4", 3}, LabelText{"1000000", 1000000}),
                         [](const auto& info) { return "Text" + std::to_string(info.index); });

TEST(ElapsedClock, AWinFreezesTheTimeShown) {
    EffectsGame game;
    game.advance(75'000);
    game.playToWin();
    EXPECT_FALSE(game.parts().clockTimer.enabled());
    // A clock still running would reach 675 seconds, or 11 minutes 15: the seconds would match by
    // chance, and only the minutes would show it.
    game.advance(10 * 60'000);
    EXPECT_EQ(game.parts().minutes.text(), q("1"));
    EXPECT_EQ(game.parts().seconds.text(), q("15"));
}

}  // namespace
}  // namespace rupina::testing
