// SPDX-License-Identifier: MIT
#include "rupina/core/layouts.hpp"

namespace rupina::core {

bool applyStartLayout(Board& board, int index) {
    // A bad index leaves the board untouched.
    if (index < 0 || index >= kLayoutCount) return false;
    const StartLayout& layout = kStartLayouts[static_cast<std::size_t>(index)];
    for (int cell = 0; cell < kCells; ++cell) {
        const int tile = layout[static_cast<std::size_t>(cell)];
        // Tiles come from the answers, not from other cells, so the previous arrangement cannot
        // affect the result.
        board.copyPicture(tile == kEmpty ? koma(kEmptyMarker) : seikai(tile), koma(cell));
    }
    return true;
}

}  // namespace rupina::core
