// SPDX-License-Identifier: MIT
#pragma once

// Pictures for tests of the puzzle: empty stand-ins, each a distinct object,
// so equality means exactly what it means in the game: the same picture.

#include <array>
#include <memory>

#include "rupina/core/board.hpp"
#include "rupina/core/layouts.hpp"
#include "solver.hpp"

namespace rupina::testing {

struct FixturePicture final : core::Picture {};

inline core::PictureRef newPicture() {
    return std::make_shared<const FixturePicture>();
}

// A board as the window builds it: the fifteen answer tiles, the finished
// picture and the final piece loaded; every cell still as designed (the solved
// arrangement in separate copies that are not the answers, cell 15 empty).
inline core::Board designBoard() {
    core::Board board;
    for (int k = 0; k < 15; ++k) {
        board.setPicture(core::seikai(k), newPicture());
        board.setPicture(core::koma(k), newPicture());
    }
    board.setPicture(core::seikai(core::kFinishedPicture), newPicture());
    board.setPicture(core::koma(core::kFinalPiece), newPicture());
    return board;
}

// Reads the board back as tile numbers: -1 empty, k for seikai(k)'s picture,
// 15 for the final piece, -2 for anything else.
inline Tiles tilesOf(const core::Board& board) {
    Tiles tiles{};
    for (int cell = 0; cell < 16; ++cell) {
        const auto& picture = board.picture(core::koma(cell));
        int value = -2;
        if (board.isEmpty(cell)) value = -1;
        if (picture && picture == board.picture(core::koma(core::kFinalPiece))) value = 15;
        for (int k = 0; k < 15; ++k)
            if (picture && picture == board.picture(core::seikai(k))) value = k;
        tiles[static_cast<std::size_t>(cell)] = value;
    }
    return tiles;
}

}  // namespace rupina::testing
