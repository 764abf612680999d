// SPDX-License-Identifier: MIT
#include "rupina/core/layouts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "fixture_pictures.hpp"
#include "rupina/core/slide.hpp"

namespace rupina::core {
namespace {

// The three boards as the game's designers wrote them, row by row.
const char* const kWritten[kLayoutCount] = {
    "1 4 11 14 / 12 13 3 5 / 2 8 - 7 / 9 0 10 6",
    "- 0 6 2 / 4 1 10 3 / 12 5 9 7 / 13 8 14 11",
    "5 9 11 0 / 6 8 14 - / 10 13 4 1 / 12 3 7 2",
};

testing::Tiles parse(const std::string& text) {
    testing::Tiles tiles{};
    std::istringstream in(text);
    std::string word;
    std::size_t cell = 0;
    while (in >> word) {
        if (word == "/") continue;
        tiles.at(cell++) = word == "-" ? -1 : std::stoi(word);
    }
    EXPECT_EQ(cell, 16u);
    return tiles;
}

struct LayoutCase {
    int index;
    int emptyCell;
    int inversions;
};

// Names the case in test listings by what it is, not by its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "layout " << c.index << ", empty cell " << c.emptyCell;
}

class StartLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StartLayouts, FillTheBoardAsWrittenAndCanBeSolved) {
    const LayoutCase c = GetParam();
    Board board = testing::designBoard();
    ASSERT_TRUE(applyStartLayout(board, c.index));
    const testing::Tiles tiles = testing::tilesOf(board);
    EXPECT_EQ(tiles, parse(kWritten[c.index]));

    // Every tile once, one empty cell where the designers put it.
    testing::Tiles sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    testing::Tiles expected{};
    for (int i = 0; i < 16; ++i) expected[static_cast<std::size_t>(i)] = i - 1;
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(board.isEmpty(c.emptyCell));

    // Solvable: inversions plus the empty cell's row from the bottom (1-based) is odd.
    int inversions = 0;
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            if (tiles[a] >= 0 && tiles[b] >= 0 && tiles[a] > tiles[b]) ++inversions;
    EXPECT_EQ(inversions, c.inversions);
    EXPECT_EQ((inversions + (4 - c.emptyCell / 4)) % 2, 1);

    EXPECT_FALSE(CompletionCheck(board));
}

INSTANTIATE_TEST_SUITE_P(All, StartLayouts,
                         ::testing::Values(LayoutCase{0, 10, 55}, LayoutCase{1, 0, 23},
                                           LayoutCase{2, 7, 58}));

TEST(StartLayouts, ApplyingOverAnyArrangementGivesTheSameBoard) {
    for (int index = 0; index < kLayoutCount; ++index) {
        Board fresh = testing::designBoard();
        Board played = fresh;
        applyStartLayout(played, (index + 1) % kLayoutCount);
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
        for (int cell = 0; cell < kKomaSlots; ++cell)
            EXPECT_EQ(board.picture(koma(cell)), before.picture(koma(cell)));
    }
}

TEST(StartLayouts, OnlyTheSixteenCellsChange) {
    Board board = testing::designBoard();
    const Board before = board;
    applyStartLayout(board, 2);
    EXPECT_EQ(board.picture(koma(kEmptyMarker)), PictureRef{});
    EXPECT_EQ(board.picture(koma(kFinalPiece)), before.picture(koma(kFinalPiece)));
    for (int k = 0; k < kSeikaiSlots; ++k)
        EXPECT_EQ(board.picture(seikai(k)), before.picture(seikai(k))) << k;
}

}  // namespace
}  // namespace rupina::core
