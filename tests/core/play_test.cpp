// SPDX-License-Identifier: MIT
// Whole games on the bare puzzle: real winning sequences found by the test's
// solver, and the board's invariants over long runs of random clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixture_pictures.hpp"
#include "rupina/core/layouts.hpp"
#include "rupina/core/slide.hpp"
#include "solver.hpp"

namespace rupina::core {
namespace {

// Checks the rules that hold throughout play before a win: one gap, each of the fifteen tiles on
// exactly one cell, and the marker, final piece and answer slots unchanged. One gap and fifteen
// tiles account for all sixteen cells, so the final piece cannot be on the board.
void expectInvariants(const Board& board, const Board& design) {
    int empty = 0;
    for (int cell = 0; cell < kCells; ++cell) empty += board.isEmpty(cell) ? 1 : 0;
    EXPECT_EQ(empty, 1);
    for (int k = 0; k < 15; ++k) {
        int holders = 0;
        // Counts by picture identity, so a tile overwritten during a slide shows up as 0 holders
        // and one copied twice as 2.
        for (int cell = 0; cell < kCells; ++cell)
            holders += board.picture(koma(cell)) == board.picture(seikai(k)) ? 1 : 0;
        EXPECT_EQ(holders, 1) << "tile " << k;
    }
    EXPECT_EQ(board.picture(koma(kEmptyMarker)), PictureRef{});
    EXPECT_EQ(board.picture(koma(kFinalPiece)), design.picture(koma(kFinalPiece)));
    for (int k = 0; k < kSeikaiSlots; ++k)
        EXPECT_EQ(board.picture(seikai(k)), design.picture(seikai(k)));
}

TEST(Play, EachStartingLayoutIsWonExactlyAtTheLastClick) {
    for (int index = 0; index < kLayoutCount; ++index) {
        SCOPED_TRACE(index);
        Board board = testing::designBoard();
        applyStartLayout(board, index);
        const auto clicks = testing::solve(testing::tilesOf(board));
        ASSERT_TRUE(clicks.has_value());
        // An empty solution would skip the loop below and prove nothing about winning.
        ASSERT_FALSE(clicks->empty());
        for (std::size_t i = 0; i < clicks->size(); ++i) {
            // Each solver click has to move something; the next line then requires the completion
            // check to fail after every click but the last.
            ASSERT_FALSE(onCellClicked(board, (*clicks)[i]).empty()) << "click " << i;
            EXPECT_EQ(CompletionCheck(board), i + 1 == clicks->size()) << "click " << i;
        }
        // The win fills cell 15; from then on the check never passes again.
        board.copyPicture(koma(kFinalPiece), koma(15));
        // With the final piece in cell 15 there is no gap left to slide into, so the clicks cannot
        // bring back a winning position.
        for (int cell = 0; cell < kCells; ++cell) {
            onCellClicked(board, cell);
            EXPECT_FALSE(CompletionCheck(board));
        }
    }
}

TEST(Play, RandomClicksKeepEveryTileOnceAndOneCellEmpty) {
    // A fixed seed lets a failing run be repeated with the same library.
    std::mt19937 random(20261213);
    // The range takes in the sixteen cells, the marker and final piece indexes 16 and 17, and two
    // bad indexes on either side.
    std::uniform_int_distribution<int> anyIndex(-2, 19);
    for (int index = 0; index < kLayoutCount; ++index) {
        Board board = testing::designBoard();
        const Board design = board;
        applyStartLayout(board, index);
        for (int i = 0; i < 20000; ++i) {
            const testing::Tiles before = testing::tilesOf(board);
            const int click = anyIndex(random);
            const std::vector<int> changed = onCellClicked(board, click);
            // A move changes exactly the cells it reports; a non-move changes nothing.
            const testing::Tiles after = testing::tilesOf(board);
            for (int cell = 0; cell < kCells; ++cell) {
                const bool reported =
                    std::find(changed.begin(), changed.end(), cell) != changed.end();
                // The equality works both ways: a cell that changed without being reported fails,
                // and so does one reported without changing. Tiles are distinct, so every cell in
                // a real slide gets a different number.
                ASSERT_EQ(before[cell] != after[cell], reported) << "cell " << cell;
            }
            // The full check runs only on every 997th click, since it is much heavier than the
            // comparison above. The call after the loop covers the final position.
            if (i % 997 == 0) expectInvariants(board, design);
        }
        expectInvariants(board, design);
    }
}

}  // namespace
}  // namespace rupina::core
