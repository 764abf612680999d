// SPDX-License-Identifier: MIT
// The scrolling message: Mes with Kao2 in front and kao behind, 80 twips left
// per tick of MesT, back in at the right edge once wholly past the left one.

#include "rupina/effects/marquee.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "effects_fixture.hpp"
#include "repaint_log.hpp"

namespace rupina::testing {
namespace {

struct Lefts {
    int mes;
    int kao;
    int kao2;
    friend bool operator==(const Lefts&, const Lefts&) = default;
};

void PrintTo(const Lefts& l, std::ostream* os) {
    *os << "{Mes " << l.mes << ", kao " << l.kao << ", Kao2 " << l.kao2 << "}";
}

Lefts leftsOf(EffectsGame& game) {
    return {game.parts().message.left(), game.parts().trailingDrop.left(),
            game.parts().leadingDrop.left()};
}

// A won game whose message has not moved yet.
struct Celebration : EffectsGame {
    Celebration() { playToWin(); }
    void ticks(int n) { advance(30 * std::int64_t{n}); }
};

TEST(Marquee, FollowsTheWorkedNumbersAtTheDesignWidth) {
    Celebration game;
    ASSERT_EQ(game.form().scaleWidth(), 11895);
    EXPECT_EQ(leftsOf(game), (Lefts{10830, 17220, 9720}));
    game.ticks(1);
    EXPECT_EQ(leftsOf(game), (Lefts{10750, 17005, 9715}));
    game.ticks(224);
    EXPECT_EQ(leftsOf(game), (Lefts{-7170, -915, -8205}));
    game.ticks(1);  // the 226th: wraps in the same tick
    EXPECT_EQ(leftsOf(game), (Lefts{10860, 17115, -8285}));
    game.ticks(1);
    EXPECT_EQ(leftsOf(game), (Lefts{10780, 17035, 9745}));
}

TEST(Marquee, WrapsEvery227TicksAfterTheFirstPass) {
    Celebration game;
    std::vector<int> wraps;
    int previous = game.parts().message.left();
    for (int tick = 1; tick <= 226 + 3 * 227; ++tick) {
        game.ticks(1);
        const int now = game.parts().message.left();
        if (now > previous) {
            wraps.push_back(tick);
            EXPECT_EQ(now, 10860) << "tick " << tick;
        } else {
            EXPECT_EQ(now, previous - 80) << "tick " << tick;
        }
        previous = now;
    }
    EXPECT_EQ(wraps, (std::vector<int>{226, 453, 680, 907}));
}

struct MarqueeStep {
    const char* name;
    Lefts before;
    Lefts after;
};

void PrintTo(const MarqueeStep& s, std::ostream* os) {
    *os << s.name;
}

class MarqueeTick : public ::testing::TestWithParam<MarqueeStep> {};

// X, the edge the message must pass, is 0 − 6255 − 975 = −7230.
TEST_P(MarqueeTick, MovesOrWraps) {
    EffectsGame game;
    const MarqueeStep& step = GetParam();
    game.parts().message.setLeft(step.before.mes);
    game.parts().trailingDrop.setLeft(step.before.kao);
    game.parts().leadingDrop.setLeft(step.before.kao2);
    effects::mesTick(game.form());
    EXPECT_EQ(leftsOf(game), step.after);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MarqueeTick,
    ::testing::Values(
        MarqueeStep{"OneStepShortOfTheEdge", {-7070, -815, -8105}, {-7150, -895, -8185}},
        MarqueeStep{"LandsExactlyOnTheEdge", {-7150, -895, -8185}, {10860, 17115, -8265}},
        MarqueeStep{"StepsPastTheEdge", {-7170, -915, -8205}, {10860, 17115, -8285}},
        MarqueeStep{"AlreadyAtTheEdgeWrapsWithoutMoving", {-7230, 0, 123}, {10860, 17115, 123}},
        MarqueeStep{
            "StraightAfterAWrapMovesOnFromTheRight", {10860, 17115, -8285}, {10780, 17035, 9745}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Marquee, WrapsToTheWidthOfAResizedWindow) {
    Celebration game;
    game.window().show();
    game.window().resize(600, game.window().height());
    QCoreApplication::processEvents();
    ASSERT_EQ(game.form().scaleWidth(), 600 * 15);
    game.ticks(226);
    EXPECT_EQ(leftsOf(game), (Lefts{9000 - 1035, 9000 - 1035 + 6255, -8285}));

    game.window().resize(1000, game.window().height());
    QCoreApplication::processEvents();
    game.ticks(190);  // (7965 + 7230) / 80 rounded up: the whole next pass
    EXPECT_EQ(game.parts().message.left(), 15000 - 1035);
}

// Each tick repaints where the three moving controls were and where they
// are now, and nothing else.
TEST(Marquee, RepaintsOnlyTheMovingControls) {
    Celebration game;
    game.ticks(10);
    // Keep the fireworks out of it: only MesT may tick.
    for (auto& firework : game.parts().fireworks) firework.timer.setEnabled(false);

    const Lefts before = leftsOf(game);
    std::vector<window::TwipRect> repainted;
    {
        RepaintLog log(game.form());
        game.ticks(1);
        repainted = log.rects;
    }
    const Lefts after = leftsOf(game);
    auto moved = [&game](const char* name, int left) {
        window::TwipRect r = game.control(name).rect();
        r.left = left;
        return r;
    };
    std::vector<window::TwipRect> expected{moved("Mes", before.mes),   moved("Mes", after.mes),
                                           moved("kao", before.kao),   moved("kao", after.kao),
                                           moved("Kao2", before.kao2), moved("Kao2", after.kao2)};
    auto byPlace = [](const window::TwipRect& a, const window::TwipRect& b) {
        return std::tie(a.left, a.top, a.width, a.height) <
               std::tie(b.left, b.top, b.width, b.height);
    };
    std::sort(repainted.begin(), repainted.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(repainted, expected);
}

}  // namespace
}  // namespace rupina::testing
