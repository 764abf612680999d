// SPDX-License-Identifier: MIT
#include "rupina/core/slide.hpp"

namespace rupina::core {

std::vector<int> onCellClicked(Board& board, int index) {
    std::vector<int> changed;
    if (index < 0 || index >= kCells) return changed;  // koma(16), koma(17) never move

    for (const int probe : kSlideTable[static_cast<std::size_t>(index)]) {
        if (!board.isEmpty(probe)) continue;
        // Walk from the empty cell to the clicked one, each cell taking its
        // neighbour's picture: working outward from the gap, no picture is
        // overwritten before it has been passed on.
        const int step =
            (probe / 4 == index / 4) ? (index > probe ? 1 : -1) : (index > probe ? 4 : -4);
        for (int cell = probe; cell != index; cell += step) {
            board.copyPicture(koma(cell + step), koma(cell));
            changed.push_back(cell);
        }
        board.copyPicture(koma(kEmptyMarker), koma(index));
        changed.push_back(index);
        break;
    }
    return changed;
}

bool CompletionCheck(const Board& board) {
    for (int cell = 1; cell < kCells; ++cell)
        if (!board.holdsAnswer(cell)) return false;
    return true;
}

}  // namespace rupina::core
