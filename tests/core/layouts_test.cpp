// SPDX-License-Identifier: MIT
#include "rupina/core/layouts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixture_pictures.hpp"
#include "rupina/core/slide.hpp"

namespace rupina::core {
namespace {

// Pairs a start layout's index with the cell that layout must leave empty.
struct LayoutCase {
    int index;
    int emptyCell;
};

// Names the case in test listings by what it is, not by its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "layout " << c.index << ", empty cell " << c.emptyCell;
}

class StartLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StartLayouts, UseEveryTileOnceLeaveTheirOwnCellEmptyAndCanBeSolved) {
    const LayoutCase c = GetParam();
    Board board = testing::designBoard();
    ASSERT_TRUE(applyStartLayout(board, c.index));
    // tilesOf turns the board into sixteen numbers, 0 to 14 for the tiles and -1 for the gap, so
    // the checks below need no pictures.
    const testing::Tiles tiles = testing::tilesOf(board);

    // Every tile once, one empty cell where the designers put it.
    testing::Tiles sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    testing::Tiles expected{};
    // Sorted, a complete board reads -1, 0, 1 up to 14. A duplicate or a lost tile would shift the
    // sequence and fail the comparison.
    for (int i = 0; i < 16; ++i) expected[static_cast<std::size_t>(i)] = i - 1;
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(board.isEmpty(c.emptyCell));

    // Solvable: inversions plus the empty cell's row from the bottom (1-based) is odd.
    int inversions = 0;
    // An inversion is a pair of tiles with the larger number first; the gap is left out of the
    // count.
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            if (tiles[a] >= 0 && tiles[b] >= 0 && tiles[a] > tiles[b]) ++inversions;
    // With the gap in cell 10, the row from the bottom is 4 - 10/4 = 2, so the inversions must be
    // odd; with it in cell 7 the row is 3 and they must be even. The solved board gives 0 + 1,
    // also odd.
    EXPECT_EQ((inversions + (4 - c.emptyCell / 4)) % 2, 1) << inversions << " inversions";

    EXPECT_FALSE(CompletionCheck(board));
}

INSTANTIATE_TEST_SUITE_P(All, StartLayouts,
                         ::testing::Values(LayoutCase{0, 10}, LayoutCase{1, 0}, LayoutCase{2, 7}));

TEST(StartLayouts, ApplyingOverAnyArrangementGivesTheSameBoard) {
    for (int index = 0; index < kLayoutCount; ++index) {
        Board fresh = testing::designBoard();
        // `played` is copied from `fresh` so that both hold the same loaded pictures; the
        // comparison at the end is by identity.
        Board played = fresh;
        applyStartLayout(played, (index + 1) % kLayoutCount);
        // Some of these clicks may move nothing, depending on where the gap is. The board only has
        // to be in some other arrangement before the layout is applied again.
        for (int click : {3, 7, 0, 12, 15, 5}) onCellClicked(played, click);
        ASSERT_TRUE(applyStartLayout(fresh, index));
        ASSERT_TRUE(applyStartLayout(played, index));
        for (int cell = 0; cell < kCells; ++cell)
            EXPECT_EQ(played.picture(koma(cell)), fresh.picture(koma(cell))) << cell;
    }
}

TEST(StartLayouts, IndexOutsideTheTableIsRejectedWithoutTouchingTheBoard) {
    for (const int bad : {-1, 3, 1000}) {
        Board board = testing::designBoard();
        const Board before = board;
        EXPECT_FALSE(applyStartLayout(board, bad));
        // Runs to kKomaSlots rather than kCells so that the marker and final piece slots are
        // compared too.
        for (int cell = 0; cell < kKomaSlots; ++cell)
            EXPECT_EQ(board.picture(koma(cell)), before.picture(koma(cell)));
    }
}

TEST(StartLayouts, OnlyTheSixteenCellsChange) {
    Board board = testing::designBoard();
    const Board before = board;
    applyStartLayout(board, 2);
    // The marker slot has to stay empty because it is the source copied from when a cell is to be
    // emptied.
    EXPECT_EQ(board.picture(koma(kEmptyMarker)), PictureRef{});
    EXPECT_EQ(board.picture(koma(kFinalPiece)), before.picture(koma(kFinalPiece)));
    for (int k = 0; k < kSeikaiSlots; ++k)
        EXPECT_EQ(board.picture(seikai(k)), before.picture(seikai(k))) << k;
}

}  // namespace
}  // namespace rupina::core
