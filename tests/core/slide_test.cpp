// SPDX-License-Identifier: MIT
#include "rupina/core/slide.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "fixture_pictures.hpp"
#include "rupina/core/layouts.hpp"

namespace rupina::core {
namespace {

// Each clicked cell probes the other three cells of its row, then the other
// three of its column, each three in ascending order: every cell a tile can
// slide from, once, and never the clicked cell itself.
TEST(SlideTable, ProbesTheRestOfTheRowThenTheRestOfTheColumnInAscendingOrder) {
    for (int cell = 0; cell < kCells; ++cell) {
        SCOPED_TRACE(cell);
        const ProbeList& probes = kSlideTable[static_cast<std::size_t>(cell)];
        for (int i = 0; i < 6; ++i) {
            const int probe = probes[static_cast<std::size_t>(i)];
            ASSERT_GE(probe, 0);
            ASSERT_LT(probe, kCells);
            EXPECT_NE(probe, cell);
            if (i < 3) {
                EXPECT_EQ(probe / 4, cell / 4) << "probe " << i << " is not in the row";
            } else {
                EXPECT_EQ(probe % 4, cell % 4) << "probe " << i << " is not in the column";
            }
            if (i != 0 && i != 3) {
                EXPECT_LT(probes[static_cast<std::size_t>(i - 1)], probe) << "probe " << i;
            }
        }
    }
}

// A board whose tiles are named by number, with the gap where a test wants it.
struct NumberedBoard {
    Board board = testing::designBoard();

    explicit NumberedBoard(int gap) {
        int tile = 0;
        for (int cell = 0; cell < kCells; ++cell)
            board.copyPicture(cell == gap ? koma(kEmptyMarker) : seikai(tile++), koma(cell));
    }
    testing::Tiles tiles() const { return testing::tilesOf(board); }
};

struct SlideCase {
    const char* what;
    int gap;
    int click;
    std::vector<int> changed;  // from the old gap to the clicked cell
};

// Names the case in test listings by what it is, not by its bytes.
void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.what;
}

class Slides : public ::testing::TestWithParam<SlideCase> {};

TEST_P(Slides, MoveEveryTileBetweenTheClickAndTheGapOnePlace) {
    const SlideCase& c = GetParam();
    NumberedBoard numbered(c.gap);
    const testing::Tiles before = numbered.tiles();

    EXPECT_EQ(onCellClicked(numbered.board, c.click), c.changed);

    testing::Tiles expected = before;
    if (!c.changed.empty()) {
        for (std::size_t i = 0; i + 1 < c.changed.size(); ++i)
            expected[c.changed[i]] = before[c.changed[i + 1]];
        expected[c.click] = -1;
    }
    EXPECT_EQ(numbered.tiles(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Slides,
    ::testing::Values(
        SlideCase{"neighbour in the row", 5, 6, {5, 6}},
        SlideCase{"two along the row", 5, 7, {5, 6, 7}},
        SlideCase{"two down the column", 5, 13, {5, 9, 13}},
        SlideCase{"three along the row, leftward", 3, 0, {3, 2, 1, 0}},
        SlideCase{"three up the column", 0, 12, {0, 4, 8, 12}},
        SlideCase{"three down the column", 15, 3, {15, 11, 7, 3}},
        SlideCase{"neighbour above", 9, 5, {9, 5}}, SlideCase{"the empty cell itself", 10, 10, {}},
        SlideCase{"neither row nor column", 10, 5, {}}, SlideCase{"diagonal neighbour", 0, 5, {}},
        SlideCase{"the empty marker's index", 4, 16, {}},
        SlideCase{"the final piece's index", 4, 17, {}}, SlideCase{"below the array", 4, -1, {}},
        SlideCase{"far above the array", 4, 99, {}}),
    [](const ::testing::TestParamInfo<SlideCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(Slides, NothingMovesOnceTheFinalPieceFillsTheGap) {
    NumberedBoard numbered(15);
    numbered.board.copyPicture(koma(kFinalPiece), koma(15));
    const testing::Tiles before = numbered.tiles();
    for (int cell = 0; cell < kCells; ++cell) {
        EXPECT_TRUE(onCellClicked(numbered.board, cell).empty()) << cell;
        EXPECT_FALSE(CompletionCheck(numbered.board));
    }
    EXPECT_EQ(numbered.tiles(), before);
}

TEST(CompletionCheck, NeedsEveryTileInItsPlaceWithTheGapLast) {
    NumberedBoard solved(15);
    EXPECT_TRUE(CompletionCheck(solved.board));

    NumberedBoard swapped(15);  // tiles 0 and 1 exchanged
    swapped.board.copyPicture(seikai(1), koma(0));
    swapped.board.copyPicture(seikai(0), koma(1));
    EXPECT_FALSE(CompletionCheck(swapped.board));

    NumberedBoard gapFirst(0);  // every tile one place late
    EXPECT_FALSE(CompletionCheck(gapFirst.board));
}

TEST(CompletionCheck, PassesAfterEitherAOneTileOrAThreeTileFinish) {
    for (const int gap : {14, 12, 3}) {
        // Build the solved board, then open the gap by moving it back from 15.
        NumberedBoard board(15);
        const int click = gap;  // clicking `gap` on a solved board slides toward 15
        ASSERT_FALSE(onCellClicked(board.board, click).empty());
        ASSERT_FALSE(CompletionCheck(board.board));
        ASSERT_FALSE(onCellClicked(board.board, 15).empty());
        EXPECT_TRUE(CompletionCheck(board.board)) << "finishing from " << gap;
    }
}

}  // namespace
}  // namespace rupina::core
