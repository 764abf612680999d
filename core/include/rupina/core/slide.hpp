// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <vector>

#include "rupina/core/board.hpp"

namespace rupina::core {

// For each clicked cell, the six cells probed for the empty one: the other
// three of its row in ascending order, then the other three of its column in
// ascending order.
using ProbeList = std::array<int, 6>;

constexpr std::array<ProbeList, kCells> makeSlideTable() {
    std::array<ProbeList, kCells> table{};
    for (int cell = 0; cell < kCells; ++cell) {
        const int row = cell / 4;
        const int column = cell % 4;
        std::size_t next = 0;
        for (int k = 0; k < 4; ++k)
            if (k != column) table[cell][next++] = 4 * row + k;
        for (int r = 0; r < 4; ++r)
            if (r != row) table[cell][next++] = 4 * r + column;
    }
    return table;
}

inline constexpr std::array<ProbeList, kCells> kSlideTable = makeSlideTable();

// A click on koma(index). When the empty cell shares the clicked cell's row or
// column, every tile from the clicked cell up to the empty one slides one
// place toward it and the clicked cell becomes empty. Returns the cells whose
// picture changed, from the formerly empty cell to the clicked one; empty when
// nothing moved (a click on the empty cell, on a cell in neither line, on a
// board with no empty cell, or on an index that is not a board cell).
std::vector<int> onCellClicked(Board& board, int index);

// True when cells 1 to 15 each hold their own answer. Cell 0 need not be
// compared: with fifteen tiles and one empty marker among sixteen cells, it
// can only hold tile 0 then.
bool CompletionCheck(const Board& board);

}  // namespace rupina::core
