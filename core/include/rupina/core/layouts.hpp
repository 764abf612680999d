// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "rupina/core/board.hpp"

namespace rupina::core {

inline constexpr int kEmpty = -1;  // in a layout: the cell takes koma(16), the empty marker
inline constexpr int kLayoutCount = 3;

// For each cell, the answer tile whose picture the cell takes at the start of
// a game, or kEmpty. A game does not shuffle: it picks one of these three.
// Each uses every tile once and is solvable (inversions plus the empty row
// counted from the bottom give an odd sum).
using StartLayout = std::array<int, kCells>;

inline constexpr std::array<StartLayout, kLayoutCount> kStartLayouts{{
    {1, 4, 11, 14, 12, 13, 3, 5, 2, 8, kEmpty, 7, 9, 0, 10, 6},
    {kEmpty, 0, 6, 2, 4, 1, 10, 3, 12, 5, 9, 7, 13, 8, 14, 11},
    {5, 9, 11, 0, 6, 8, 14, kEmpty, 10, 13, 4, 1, 12, 3, 7, 2},
}};

// Copies the answer references of layout `index` into the sixteen cells.
// Returns false and leaves the board untouched for an index outside 0–2.
bool applyStartLayout(Board& board, int index);

}  // namespace rupina::core
