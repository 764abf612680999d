// SPDX-License-Identifier: MIT
// Clicks as a player makes them: real mouse events on the window, routed to
// the topmost visible control, through the scratch box, into the puzzle. Which
// clicks slide what is the puzzle's own rule, tested with it (tests/core);
// here only the way a click takes to it.

#include <gtest/gtest.h>

#include <QTest>

#include "game_fixture.hpp"

namespace rupina::window {
namespace {

using testing::centreOf;
using testing::GameFixture;
using testing::Tiles;

void clickAt(GameWindow& window, QPoint where) {
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, where);
}

void clickCell(GameFixture& game, int cell) {
    clickAt(game.window(), centreOf(komaRect(cell)));
}

struct ClickCase {
    const char* what;
    int layout;
    int click;
    bool moves;
};

class CellClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(CellClicks, ReachThePuzzleThroughTheScratchBox) {
    const ClickCase c = GetParam();
    GameFixture game(c.layout);
    const Tiles before = game.tiles();
    clickCell(game, c.click);
    // The scratch box carried it.
    EXPECT_EQ(game.window().scratchBox().text(), QString::number(c.click));
    const Tiles after = game.tiles();
    if (c.moves) {
        EXPECT_EQ(after[static_cast<std::size_t>(c.click)], -1);
        EXPECT_NE(after, before);
    } else {
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(game.solvedCount, 0);
}

// Layout 0 leaves cell 10 empty: a move and a click that moves nothing.
INSTANTIATE_TEST_SUITE_P(Cases, CellClicks,
                         ::testing::Values(ClickCase{"a move", 0, 11, true},
                                           ClickCase{"no move", 0, 5, false}));

TEST(Clicks, HiddenControlsTakeNoClicks) {
    GameFixture game(0);
    const Tiles before = game.tiles();
    // koma(17) and koma(16) are hidden; their places show the background.
    clickAt(game.window(), centreOf(game.form().parts().finalPiece.rect()));
    clickAt(game.window(), centreOf(game.form().parts().emptyMarker.rect()));
    EXPECT_EQ(game.tiles(), before);
    EXPECT_TRUE(game.window().scratchBox().text().isEmpty());
}

TEST(Clicks, TheTopmostVisibleControlTakesTheClick) {
    GameFixture game(2);  // empty cell 7; cell 6 would slide
    const Tiles before = game.tiles();
    // A firework shown over cell 6 takes the click; the cell never sees it.
    Control& firework = game.form().parts().fireworks[1].image;
    firework.setLeft(komaRect(6).left);
    const TwipRect cover = firework.rect();
    firework.setVisible(true);
    ASSERT_TRUE(cover.contains(twipsAt(centreOf(komaRect(6)))));
    clickAt(game.window(), centreOf(komaRect(6)));
    EXPECT_EQ(game.tiles(), before);

    firework.setVisible(false);
    clickCell(game, 6);
    EXPECT_NE(game.tiles(), before);
}

TEST(Clicks, APressOnOneCellReleasedOnAnotherIsNoClick) {
    GameFixture game(0);
    const Tiles before = game.tiles();
    QTest::mousePress(&game.window(), Qt::LeftButton, Qt::NoModifier, centreOf(komaRect(11)));
    QTest::mouseRelease(&game.window(), Qt::LeftButton, Qt::NoModifier, centreOf(komaRect(6)));
    EXPECT_EQ(game.tiles(), before);
    // The right button is not a click either.
    QTest::mouseClick(&game.window(), Qt::RightButton, Qt::NoModifier, centreOf(komaRect(11)));
    EXPECT_EQ(game.tiles(), before);
}

}  // namespace
}  // namespace rupina::window
