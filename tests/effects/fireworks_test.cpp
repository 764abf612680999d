// SPDX-License-Identifier: MIT
// The fireworks: three images, each flipped by a timer of its own that picks
// its next wait at random on every tick.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWindow>
#include <array>
#include <map>
#include <random>

#include "effects_fixture.hpp"
#include "paint_regions.hpp"
#include "rupina/core/random.hpp"

namespace rupina::testing {
namespace {

struct Blinker {
    const char* timer;
    int hanabi;
    std::int64_t firstTick;
};

// Hnat3 comes before Hnat2: their design intervals are 300 and 400 ms.
constexpr std::array<Blinker, 3> kBlinkers{
    {{"HnaT1", 0, 200}, {"Hnat3", 2, 300}, {"Hnat2", 1, 400}}};

TEST(Fireworks, StayHiddenAndStillUntilTheWin) {
    EffectsGame game;
    game.advance(30'000);
    for (const Blinker& b : kBlinkers) {
        EXPECT_FALSE(game.parts().fireworks[b.hanabi].image.visible()) << b.timer;
        EXPECT_FALSE(game.parts().fireworks[b.hanabi].timer.enabled()) << b.timer;
    }
}

TEST(Fireworks, EachImageFirstShowsAtItsOwnDesignInterval) {
    EffectsGame game;
    game.advance(12'345);
    game.playToWin();
    const std::int64_t win = game.clock.now();
    for (const Blinker& b : kBlinkers) {
        game.advance(win + b.firstTick - 1 - game.clock.now());
        EXPECT_FALSE(game.parts().fireworks[b.hanabi].image.visible()) << b.timer;
        game.advance(1);
        EXPECT_TRUE(game.parts().fireworks[b.hanabi].image.visible()) << b.timer;
    }
}

// A blink paints the firework's own rectangle and nothing else of the window:
// the message beneath is left as it is on screen.
TEST(Fireworks, ABlinkPaintsOnlyItsOwnRectangle) {
    EffectsGame game;
    window::GameWindow& w = game.window();
    w.show();
    for (int turn = 0; turn < 100 && !w.windowHandle()->isExposed(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.windowHandle()->isExposed());
    game.playToWin();
    game.parts().marqueeTimer.setEnabled(false);
    std::int64_t elapsed = 0;
    for (const Blinker& b : kBlinkers) {
        // The last change's paint, out of the way.
        for (int turn = 0; turn < 10; ++turn) {
            PaintRegions settling(w);
            QCoreApplication::processEvents();
            if (settling.painted.isEmpty()) break;
        }
        PaintRegions paints(w);
        game.advance(b.firstTick - elapsed);
        elapsed = b.firstTick;
        QCoreApplication::processEvents();
        const window::Control& image = game.parts().fireworks[b.hanabi].image;
        ASSERT_TRUE(image.visible()) << b.timer;
        EXPECT_EQ(paints.painted, QRegion(window::repaintRect(image.rect())) & QRegion(w.rect()))
            << b.timer;
    }
}

struct DrawToWait {
    int k;
    int interval;
};

void PrintTo(const DrawToWait& d, std::ostream* os) {
    *os << "draw " << d.k;
}

class FireworkWait : public ::testing::TestWithParam<DrawToWait> {};

TEST_P(FireworkWait, FollowsTheDraw) {
    EffectsGame game;
    game.playToWin();
    game.chance.fallback = drawFor(GetParam().k, 3);
    game.advance(200);  // HnaT1's first tick shows hanabi(0)
    ASSERT_TRUE(game.parts().fireworks[0].image.visible());
    EXPECT_EQ(game.parts().fireworks[0].timer.interval(), GetParam().interval);
    game.advance(GetParam().interval - 1);
    EXPECT_TRUE(game.parts().fireworks[0].image.visible());
    game.advance(1);
    EXPECT_FALSE(game.parts().fireworks[0].image.visible());
}

INSTANTIATE_TEST_SUITE_P(Draws, FireworkWait,
                         ::testing::Values(DrawToWait{0, 550}, DrawToWait{1, 1100},
                                           DrawToWait{2, 2200}),
                         [](const auto& info) {
                             return "Wait" + std::to_string(info.param.interval);
                         });

// A minute of celebration watched one millisecond at a time: every flip of
// an image comes exactly its own timer's chosen wait after the previous one,
// whatever the other two timers drew in between, and each tick draws once.
TEST(Fireworks, ThreeTimersBlinkIndependently) {
    EffectsGame game;
    game.playToWin();
    std::mt19937 generator(20240601);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    game.chance.script.clear();
    for (int i = 0; i < 1000; ++i) game.chance.script.push_back(uniform(generator));
    const int drawsBefore = game.chance.taken;

    const std::int64_t win = game.clock.now();
    int flips = 0;

    struct Watch {
        std::int64_t nextFlip;
        bool shown = false;
        std::map<int, int> waits;
    };
    std::array<Watch, 3> watches{};
    for (std::size_t i = 0; i < kBlinkers.size(); ++i)
        watches[i].nextFlip = win + kBlinkers[i].firstTick;

    for (std::int64_t t = win + 1; t <= win + 60'000; ++t) {
        game.advance(1);
        for (std::size_t i = 0; i < kBlinkers.size(); ++i) {
            const Blinker& b = kBlinkers[i];
            Watch& w = watches[i];
            const bool shown = game.parts().fireworks[b.hanabi].image.visible();
            if (t < w.nextFlip) {
                ASSERT_EQ(shown, w.shown) << b.timer << " flipped early at " << t - win;
                continue;
            }
            ASSERT_NE(shown, w.shown) << b.timer << " missed its flip at " << t - win;
            w.shown = shown;
            ++flips;
            const int wait = game.parts().fireworks[b.hanabi].timer.interval();
            ASSERT_TRUE(wait == 550 || wait == 1100 || wait == 2200) << b.timer << " " << wait;
            ++w.waits[wait];
            w.nextFlip = t + wait;
        }
    }
    EXPECT_EQ(game.chance.taken - drawsBefore, flips);
    for (std::size_t i = 0; i < kBlinkers.size(); ++i)
        EXPECT_EQ(watches[i].waits.size(), 3u) << kBlinkers[i].timer << " never used every wait";
}

}  // namespace
}  // namespace rupina::testing
