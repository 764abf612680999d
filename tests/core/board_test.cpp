// SPDX-License-Identifier: MIT
#include "rupina/core/board.hpp"

#include <gtest/gtest.h>

#include "fixture_pictures.hpp"

namespace rupina::core {
namespace {

using testing::newPicture;

// PictureRef equality compares which loaded picture is held, not its pixels. Two empty references
// are equal, which is what lets other tests compare a slot with PictureRef{} to mean that it holds
// nothing.
TEST(PictureRef, EqualityIsIdentityOfTheLoadedPicture) {
    const PictureRef a = newPicture();
    const PictureRef b = newPicture();  // same (empty) contents, loaded separately
    const PictureRef copyOfA = a;
    EXPECT_NE(a, b);
    EXPECT_EQ(a, copyOfA);
    EXPECT_EQ(PictureRef{}, PictureRef{});
    EXPECT_NE(a, PictureRef{});
}

TEST(Board, CopyPictureCopiesTheReferenceAndLeavesTheSourceAlone) {
    Board board;
    const PictureRef tile = newPicture();
    board.setPicture(seikai(3), tile);
    ASSERT_TRUE(board.copyPicture(seikai(3), koma(7)));
    EXPECT_EQ(board.picture(koma(7)), tile);
    EXPECT_EQ(board.picture(seikai(3)), tile);
    // The three holders are the local `tile`, seikai slot 3 and koma slot 7.
    EXPECT_EQ(tile.use_count(), 3);  // one picture, three holders: no pixels were copied
}

// Indexes 16 and 17 are valid for koma although they lie past the sixteen cells: they hold the
// empty marker and the final piece. That is why 18 is the first rejected koma index at the upper
// end.
TEST(Board, SlotsOutsideTheArraysAreRejectedWithoutTouchingTheBoard) {
    Board board = testing::designBoard();
    const PictureRef before = board.picture(koma(0));
    for (const Slot bad : {koma(-1), koma(18), seikai(17), seikai(-5)}) {
        SCOPED_TRACE(bad.index);
        EXPECT_FALSE(board.copyPicture(bad, koma(0)));
        EXPECT_FALSE(board.copyPicture(koma(0), bad));
        EXPECT_FALSE(board.setPicture(bad, newPicture()));
        EXPECT_EQ(board.picture(bad), PictureRef{});
    }
    EXPECT_EQ(board.picture(koma(0)), before);
    // Reading a bad slot yields an empty reference, yet isEmpty must still answer false there, so
    // a bad index is never taken for the gap.
    EXPECT_FALSE(board.isEmpty(-1));
    EXPECT_FALSE(board.isEmpty(18));
    EXPECT_FALSE(board.holdsAnswer(16));
}

TEST(Board, DesignCopiesInTheCellsAreNotTheAnswers) {
    const Board board = testing::designBoard();
    for (int cell = 0; cell < 15; ++cell) EXPECT_FALSE(board.holdsAnswer(cell)) << cell;
}

TEST(Board, EmptyCellFifteenHoldsItsAnswerButNoOtherEmptyCellDoes) {
    Board board = testing::designBoard();
    for (int k = 0; k < 15; ++k) board.copyPicture(seikai(k), koma(k));
    // The loop fills cells 0 to 14 only. Copying the marker slot, which holds no picture, is what
    // empties cell 15.
    board.copyPicture(koma(kEmptyMarker), koma(15));
    EXPECT_TRUE(board.isEmpty(15));
    EXPECT_TRUE(board.holdsAnswer(15));

    // Cell 15 is empty, so copying from it empties cell 4 as well. The answer for cell 4 is a
    // tile, so being empty does not count as correct there.
    board.copyPicture(koma(15), koma(4));  // cell 4 empty too now
    EXPECT_TRUE(board.isEmpty(4));
    EXPECT_FALSE(board.holdsAnswer(4));
}

TEST(Board, TheFinalPieceLeavesNoCellEmptyAndCellFifteenNoLongerMatches) {
    Board board = testing::designBoard();
    for (int k = 0; k < 15; ++k) board.copyPicture(seikai(k), koma(k));
    board.copyPicture(koma(kEmptyMarker), koma(15));
    board.copyPicture(koma(kFinalPiece), koma(15));
    for (int cell = 0; cell < kCells; ++cell) EXPECT_FALSE(board.isEmpty(cell)) << cell;
    EXPECT_FALSE(board.holdsAnswer(15));
}

}  // namespace
}  // namespace rupina::core
