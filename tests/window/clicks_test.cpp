// SPDX-License-Identifier: MIT
// Clicks as a player makes them: real mouse events on the window, routed to
// the topmost visible control, through the scratch box, into the puzzle.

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

TEST_P(CellClicks, SlideOnlyAlongTheEmptyCellsLine) {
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

// Layout 0 leaves cell 10 empty, layout 1 cell 0, layout 2 cell 7.
INSTANTIATE_TEST_SUITE_P(Cases, CellClicks,
                         ::testing::Values(ClickCase{"the empty cell", 0, 10, false},
                                           ClickCase{"neither row nor column", 0, 5, false},
                                           ClickCase{"neighbour", 0, 11, true},
                                           ClickCase{"three along the row", 1, 3, true},
                                           ClickCase{"three down the column", 1, 12, true},
                                           ClickCase{"two along the row", 2, 5, true}));

TEST(Clicks, ThreeAwayMovesThreeTilesAtOnce) {
    GameFixture game(1);  // empty cell 0
    const Tiles before = game.tiles();
    clickCell(game, 12);
    const Tiles after = game.tiles();
    EXPECT_EQ(after[0], before[4]);
    EXPECT_EQ(after[4], before[8]);
    EXPECT_EQ(after[8], before[12]);
    EXPECT_EQ(after[12], -1);
}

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

TEST(Clicks, EachStartingLayoutIsSolvedByClicksAndCompletesExactlyOnce) {
    for (int layout = 0; layout < 3; ++layout) {
        SCOPED_TRACE(layout);
        GameFixture game(layout);
        const auto clicks = testing::solve(game.tiles());
        ASSERT_TRUE(clicks.has_value());
        for (std::size_t i = 0; i < clicks->size(); ++i) {
            clickCell(game, (*clicks)[i]);
            ASSERT_EQ(game.solvedCount, i + 1 == clicks->size() ? 1 : 0) << "click " << i;
        }
        EXPECT_EQ(game.tiles(), testing::solvedTiles());
    }
}

}  // namespace
}  // namespace rupina::window
