// SPDX-License-Identifier: MIT
// The scrolling message: Mes with Kao2 in front and kao behind, 80 twips left
// per tick of MesT, back in at the right edge once wholly past the left one.

#include "rupina/effects/marquee.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "effects_fixture.hpp"
#include "paint_regions.hpp"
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

// The window as the screen shows it, and as a paint of the whole of it would.
QImage onScreen(window::GameWindow& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage paintedWhole(window::GameWindow& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where two pictures of the window differ, as a region.
QRegion differences(const QImage& a, const QImage& b) {
    QRegion out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out += QRect(x, y, 1, 1);
    return out;
}

struct ScreenCase {
    const char* name;
    int width;  // of the client area, in pixels
    int ticks;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class MarqueeOnScreen : public ::testing::TestWithParam<ScreenCase> {};

// The message moves what is already on screen and paints only what comes
// into view: after any number of ticks the screen must show what painting
// the whole window shows. A fault in that shows as a seam, a stale column or
// a text drawn a pixel off.
TEST_P(MarqueeOnScreen, MatchesTheWindowPaintedWhole) {
    const ScreenCase& c = GetParam();
    EffectsGame game;
    window::GameWindow& w = game.window();
    w.resize(c.width, w.height());
    w.show();
    for (int turn = 0; turn < 100 && !w.windowHandle()->isExposed(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.windowHandle()->isExposed());
    QCoreApplication::processEvents();
    game.playToWin();
    // The black background painted before the message moves.
    for (int turn = 0; turn < 10; ++turn) {
        PaintRegions paints(w);
        QCoreApplication::processEvents();
        if (paints.painted.isEmpty()) break;
    }

    // The rows the strip runs along; the fireworks blink above them.
    const QRect strip = window::repaintRect(game.control("Mes").rect()) |
                        window::repaintRect(game.control("kao").rect());
    const QRect band(0, strip.top(), w.width(), strip.height());
    int scrolled = 0;
    for (int tick = 1; tick <= c.ticks; ++tick) {
        PaintRegions paints(w);
        game.advance(30);
        QCoreApplication::processEvents();
        // A tick that moved the screen painted at most the columns that came
        // in at the right edge: a step is 5 or 6 pixels.
        const QRect painted = paints.painted.intersected(band).boundingRect();
        if (painted.left() >= w.width() - 6) ++scrolled;
    }
    const QImage shown = onScreen(w);
    const QImage whole = paintedWhole(w);
    ASSERT_EQ(shown.size(), whole.size());
    const QRect wrong = differences(shown, whole).boundingRect();
    EXPECT_TRUE(wrong.isEmpty()) << "the screen differs from a whole paint in " << wrong.width()
                                 << " x " << wrong.height() << " at " << wrong.x() << ", "
                                 << wrong.y() << " after " << c.ticks << " ticks";
    // Only the first tick (the drops leave their design places for their
    // places beside the message), the wrap and the tick after it (Kao2
    // catching up) repaint the strip.
    const int repainted = 1 + (c.ticks >= 226 ? 1 : 0) + (c.ticks >= 227 ? 1 : 0);
    EXPECT_EQ(scrolled, c.ticks - repainted) << "ticks that moved the screen";
}

INSTANTIATE_TEST_SUITE_P(Ticks, MarqueeOnScreen,
                         ::testing::Values(ScreenCase{"FirstTick", 793, 1},
                                           ScreenCase{"ThreeTicksAWholeCycle", 793, 3},
                                           ScreenCase{"LeadingDropOffTheLeftEdge", 793, 160},
                                           ScreenCase{"TheWrap", 793, 226},
                                           ScreenCase{"TickAfterTheWrap", 793, 227},
                                           ScreenCase{"BackInFromTheRight", 793, 240},
                                           ScreenCase{"StretchedWindow", 1400, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rupina::testing
